// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/volumes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/qt/text_conversion.h"

namespace platform::qt {
namespace {

Text bytesOf(const QString& path) { return fromBytes(QFile::encodeName(path)); }

bool isPseudoFileSystem(const QByteArray& type) {
    static const char* const pseudo[] = {"proc",     "sysfs",     "devtmpfs",  "devpts",     "tmpfs",   "cgroup",
                                         "cgroup2",  "securityfs", "pstore",   "debugfs",    "tracefs", "configfs",
                                         "fusectl",  "mqueue",    "hugetlbfs", "bpf",        "autofs",  "binfmt_misc",
                                         "efivarfs", "squashfs",  "nsfs",      "ramfs",      "rpc_pipefs",
                                         "nfsd",     "fuse.gvfsd-fuse", "fuse.portal", "overlay"};
    return std::any_of(std::begin(pseudo), std::end(pseudo), [&](const char* name) { return type == name; });
}

bool isUnder(std::string_view path, std::string_view root) {
    if (root == "/") return !path.empty() && path.front() == '/';
    return path.substr(0, root.size()) == root && (path.size() == root.size() || path[root.size()] == '/');
}

}  // namespace

std::vector<Volume> recognisableVolumes() {
    const Text homeRoot = volumeRootOf(bytesOf(QDir::homePath()));
    std::vector<Volume> volumes{{"/", "/"}};
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        if (!storage.isValid() || !storage.isReady()) continue;
        const Text root = bytesOf(storage.rootPath());
        if (root == "/" || isPseudoFileSystem(storage.fileSystemType())) continue;
        const bool removable = isUnder(root, "/media") || isUnder(root, "/run/media") || isUnder(root, "/mnt");
        if (!removable && root != homeRoot) continue;
        if (std::any_of(volumes.begin(), volumes.end(), [&](const Volume& v) { return v.rootPath == root; })) continue;
        const QString label = storage.displayName();
        volumes.push_back({root, bytesOf(label.isEmpty() ? storage.rootPath() : label)});
    }
    return volumes;
}

Text volumeRootOf(const Text& path) {
    // The highest folder above the path that still lies on the path's device.
    struct stat info {};
    if (path.empty() || path.front() != '/' || ::stat(path.c_str(), &info) != 0) return "/";
    Text root = path;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    while (root != "/") {
        const std::size_t slash = root.rfind('/');
        const Text parent = slash == 0 ? Text("/") : root.substr(0, slash);
        struct stat parentInfo {};
        if (::stat(parent.c_str(), &parentInfo) != 0 || parentInfo.st_dev != info.st_dev) break;
        root = parent;
    }
    return root;
}

Text startDirectory() {
    // Where the tree cannot show the folder the program was started from (removed since, or
    // a path longer than the system takes), it starts at home, else at the root.
    char* start = ::getcwd(nullptr, 0);
    const Text current = start ? Text(start) : Text();
    std::free(start);
    if (!current.empty() && current.front() == PathSeparator && isDirectory(current)) return current;
    const Text home = bytesOf(QDir::homePath());
    return isDirectory(home) ? home : Text("/");
}

bool isDirectory(const Text& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace platform::qt
