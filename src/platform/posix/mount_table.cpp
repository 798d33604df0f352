// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/posix/mount_table.h"

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <iterator>
#include <unordered_set>

namespace platform::posix {
namespace {

bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

Text unescaped(std::string_view field) {
    Text bytes;
    bytes.reserve(field.size());
    for (std::size_t at = 0; at < field.size(); ++at) {
        if (field[at] == '\\' && at + 3 < field.size() && isOctalDigit(field[at + 1]) &&
            isOctalDigit(field[at + 2]) && isOctalDigit(field[at + 3])) {
            bytes += static_cast<char>((field[at + 1] - '0') * 64 + (field[at + 2] - '0') * 8 + (field[at + 3] - '0'));
            at += 3;
        } else {
            bytes += field[at];
        }
    }
    return bytes;
}

// Fields are parted by single spaces; an empty one (a mount without a source) is a field too.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    if (line.empty()) return fields;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        fields.push_back(line.substr(at, end - at));
        if (end == line.size()) return fields;
        at = end + 1;
    }
}

// "MAJOR:MINOR"; 0 where the field reads otherwise.
dev_t deviceOf(std::string_view field) {
    unsigned major = 0, minor = 0;
    const char* end = field.data() + field.size();
    const auto [colon, majorError] = std::from_chars(field.data(), end, major);
    if (majorError != std::errc() || colon == end || *colon != ':') return 0;
    const auto [last, minorError] = std::from_chars(colon + 1, end, minor);
    return minorError == std::errc() && last == end ? makedev(major, minor) : 0;
}

}  // namespace

std::vector<Mount> parseMountInfo(std::string_view table) {
    // A line: ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
    std::vector<Mount> mounts;
    std::size_t at = 0;
    while (at < table.size()) {
        const std::size_t end = std::min(table.find('\n', at), table.size());
        const std::vector<std::string_view> fields = fieldsOf(table.substr(at, end - at));
        at = end + 1;
        // Optional fields come after the sixth; a lone "-" ends them.
        const auto optional = fields.begin() + std::min<std::ptrdiff_t>(6, std::ssize(fields));
        const auto separator = std::find(optional, fields.end(), "-");
        if (fields.size() < 6 || std::distance(separator, fields.end()) < 3) continue;
        mounts.push_back(
            {unescaped(fields[4]), unescaped(*(separator + 1)), unescaped(*(separator + 2)), deviceOf(fields[2])});
    }
    return mounts;
}

std::vector<Mount> readMountTable() {
    Text table;
    const int file = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (file < 0) return {};
    char buffer[65536];
    for (ssize_t got; (got = ::read(file, buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        table.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(file);
    return parseMountInfo(table);
}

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
    if (folder == "/") return !path.empty() && path.front() == PathSeparator;
    return path.substr(0, folder.size()) == folder &&
           (path.size() == folder.size() || path[folder.size()] == PathSeparator);
}

std::vector<Text> recognisableVolumes(const std::vector<Mount>& mounts, const Text& home) {
    const Text homeRoot = mountPointHolding(mounts, home);
    std::vector<Text> roots{"/"};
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
        if (!(*was == *is)) return true;
        was = std::find_if(std::next(was), before.end(), above);
        is = std::find_if(std::next(is), now.end(), above);
    }
    return was != before.end() || is != now.end();
}

bool isMountPoint(const std::vector<Mount>& mounts, const Text& path) {
    return path == "/" ||
           std::any_of(mounts.begin(), mounts.end(), [&](const Mount& mount) { return mount.mountPoint == path; });
}

}  // namespace platform::posix
