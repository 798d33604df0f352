// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/posix/share_daemons.h"

#include <algorithm>

#include "platform/utf8.h"

namespace platform::posix {
namespace {

std::string_view belowMountPoint(const Mount& mount, const Text& directory) {
    if (!isAtOrBelow(directory, mount.mountPoint) || directory.size() <= mount.mountPoint.size()) return {};
    std::string_view below = std::string_view(directory).substr(mount.mountPoint.size());
    while (!below.empty() && below.front() == PathSeparator) below.remove_prefix(1);
    return below;
}

// GVfs shows each of its mounts as a folder of its FUSE volume, named after the location:
// "smb-share:server=…,share=…".
bool isGvfsSmbFolder(const Mount& mount, const Text& directory) {
    const std::string_view below = belowMountPoint(mount, directory);
    return below.starts_with("smb-share:") || below.starts_with("smb-server:");
}

// kio-fuse shows each location under a folder named after its protocol: "smb/server/share/…".
bool isKioFuseSmbFolder(const Mount& mount, const Text& directory) {
    const std::string_view below = belowMountPoint(mount, directory);
    return below == "smb" || below.starts_with("smb/");
}

// The last mount of the device is the one on top.
const Mount* mountOf(const std::vector<Mount>& mounts, dev_t device) {
    const auto mount = std::find_if(mounts.rbegin(), mounts.rend(), [device](const Mount& m) { return m.device == device; });
    return mount == mounts.rend() ? nullptr : &*mount;
}

// What Windows takes in a name, and Samba stores as it is: no control character and none of these.
bool isWindowsNameCharacter(char c) {
    return static_cast<unsigned char>(c) >= 0x20 && std::string_view("\\\"*:<>?|").find(c) == std::string_view::npos;
}

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9, alone or before a dot, in any case.
bool isReservedDeviceName(std::string_view name) {
    const std::string_view base = name.substr(0, name.find('.'));
    if (base.size() != 3 && base.size() != 4) return false;
    Text upper(base);
    std::transform(upper.begin(), upper.end(), upper.begin(), upperAscii);
    if (upper.size() == 3) return upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL";
    return (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' && upper[3] <= '9';
}

}  // namespace

NameAsking nameAskingOf(const std::vector<Mount>& mounts, dev_t device, const Text& directory) {
    const Mount* mount = mountOf(mounts, device);
    if (!mount) return NameAsking::Probe;
    const std::string_view type = mount->type;
    if (type == "fuse.smbnetfs" || type == "fuse.kio-fuse") return NameAsking::NeverSendUnfitNames;
    if (type == "fuse.gvfsd-fuse") {
        return isGvfsSmbFolder(*mount, directory) ? NameAsking::NeverSendUnfitNames : NameAsking::DoNotProbe;
    }
    if (type == "fuse" || type.starts_with("fuse.")) {
        // A daemon of a disk or an image names it as its source.
        return !mount->source.empty() && mount->source.front() == PathSeparator ? NameAsking::Probe
                                                                                 : NameAsking::DoNotProbe;
    }
    return NameAsking::Probe;
}

NameAsking nameAskingOf(dev_t device, const Text& directory) {
    return nameAskingOf(readMountTable(), device, directory);
}

bool shareTakesName(std::string_view name) { return name.size() <= LongestShareName && isValidUtf8(name); }

bool isSmbShare(const std::vector<Mount>& mounts, dev_t device, const Text& directory) {
    const Mount* mount = mountOf(mounts, device);
    if (!mount) return false;
    return mount->type == "fuse.smbnetfs" || (mount->type == "fuse.gvfsd-fuse" && isGvfsSmbFolder(*mount, directory)) ||
           (mount->type == "fuse.kio-fuse" && isKioFuseSmbFolder(*mount, directory));
}

bool isSmbShare(dev_t device, const Text& directory) { return isSmbShare(readMountTable(), device, directory); }

bool smbShareStoresNameAsIs(std::string_view name) {
    if (name == "." || name == "..") return true;
    if (name.empty() || name.back() == '.' || name.back() == ' ') return false;
    return std::all_of(name.begin(), name.end(), isWindowsNameCharacter) && !isReservedDeviceName(name);
}

}  // namespace platform::posix
