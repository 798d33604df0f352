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

}  // namespace platform::posix
