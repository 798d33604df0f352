// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/mount.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

namespace platform {

// Answers questions about volumes from an already read mount table and plain path comparison,
// keeping no state and asking no volume. Most rest on isAtOrBelow, which compares whole path
// components: mountPointHolding uses it to find the deepest mount over a path, recognisableVolumes
// to pick the roots worth showing, and mountsChangedAt to ignore mounts that do not lie over its
// path.
bool isPseudoFileSystem(std::string_view type) {
    static constexpr std::string_view pseudo[] = {
        "proc",    "sysfs",     "devtmpfs",   "devpts",     "tmpfs",           "cgroup",      "cgroup2",
        "securityfs", "pstore", "debugfs",    "tracefs",    "configfs",        "fusectl",     "mqueue",
        "hugetlbfs", "bpf",     "autofs",     "binfmt_misc", "efivarfs",       "squashfs",    "nsfs",
        "ramfs",   "rpc_pipefs", "nfsd",      "fuse.gvfsd-fuse", "fuse.portal", "overlay",    "fuse.snapfuse",
        "selinuxfs", "devfs"};
    return std::find(std::begin(pseudo), std::end(pseudo), type) != std::end(pseudo);
}

bool isAtOrBelow(std::string_view path, std::string_view folder) {
    while (folder.size() > 1 && folder.back() == PathSeparator) folder.remove_suffix(1);
    // The root ends in its own separator, so the test below would look for a second one and refuse
    // "/home".
    if (folder == "/") return !path.empty() && path.front() == PathSeparator;
    // The byte after the prefix must be a separator: "/media/usb" holds "/media/usb/a" but not
    // "/media/usb2".
    return path.substr(0, folder.size()) == folder &&
           (path.size() == folder.size() || path[folder.size()] == PathSeparator);
}

std::vector<Text> recognisableVolumes(const std::vector<Mount>& mounts, const Text& home) {
    const Text homeRoot = mountPointHolding(mounts, home);
    std::vector<Text> roots{"/"};
    // Starts with the root, so the table's own "/" line, or a second mount stacked on one point,
    // adds no duplicate.
    std::unordered_set<Text> listed{"/"};
    for (const Mount& mount : mounts) {
        const Text& root = mount.mountPoint;
        if (isPseudoFileSystem(mount.type)) continue;
        const bool removable =
            isAtOrBelow(root, "/media") || isAtOrBelow(root, "/run/media") || isAtOrBelow(root, "/mnt");
        if (!removable && root != homeRoot) continue;
        if (listed.insert(root).second) roots.push_back(root);
    }
    return roots;
}

Text mountPointHolding(const std::vector<Mount>& mounts, const Text& path) {
    Text holding = "/";
    for (const Mount& mount : mounts) {
        // Only a strictly longer mount point wins, so the table's order does not matter and "/"
        // remains when nothing else matches.
        if (mount.mountPoint.size() > holding.size() && isAtOrBelow(path, mount.mountPoint)) {
            holding = mount.mountPoint;
        }
    }
    return holding;
}

bool mountsChangedAt(const std::vector<Mount>& before, const std::vector<Mount>& now, const Text& path) {
    const auto above = [&path](const Mount& mount) { return isAtOrBelow(path, mount.mountPoint); };
    auto was = std::find_if(before.begin(), before.end(), above);
    auto is = std::find_if(now.begin(), now.end(), above);
    while (was != before.end() && is != now.end()) {
        // Compares type, source and device too, so another volume at the same mount point counts
        // as a change.
        if (!(*was == *is)) return true;
        was = std::find_if(std::next(was), before.end(), above);
        is = std::find_if(std::next(is), now.end(), above);
    }
    // A mount left over in either table came or went.
    return was != before.end() || is != now.end();
}

bool isMountPoint(const std::vector<Mount>& mounts, const Text& path) {
    return path == "/" ||
           std::any_of(mounts.begin(), mounts.end(), [&](const Mount& mount) { return mount.mountPoint == path; });
}

}  // namespace platform
