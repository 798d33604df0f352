// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/posix/posix_volumes.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/names/name_order.h"
#include "platform/posix/mount_table.h"
#include "platform/posix/posix_file_system.h"

namespace platform::posix {

// Answers where folders and volumes are by asking the system afresh on each call, with nothing
// kept between calls. The start folder falls back to the home folder and then to the root, each
// tested with a stat that follows links. Subfolders come from one directory read, sorted in
// natural order.
std::vector<Mount> PosixVolumes::mountTable() { return readMountTable(); }

Text PosixVolumes::homeDirectory() {
    // A relative or empty HOME is passed over for the user database, and "/" stands in where that
    // gives no absolute path either.
    if (const char* home = std::getenv("HOME"); home && home[0] == PathSeparator) return home;
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir && user->pw_dir[0] == PathSeparator ? Text(user->pw_dir) : Text("/");
}

Text PosixVolumes::startDirectory() {
    // Where the tree cannot show the folder the program was started from (removed since, or
    // a path longer than the system takes), it starts at home, else at the root.
    char* start = ::getcwd(nullptr, 0);
    // getcwd allocated the buffer, so the path is copied before the free; a failed call leaves it
    // empty.
    const Text current = start ? Text(start) : Text();
    std::free(start);
    if (!current.empty() && current.front() == PathSeparator && isDirectory(current)) return current;
    const Text home = homeDirectory();
    return isDirectory(home) ? home : Text("/");
}

bool PosixVolumes::isDirectory(const Text& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PosixVolumes::answers(const Text& root) {
    struct statfs info {};
    (void)::statfs(root.c_str(), &info);
    // An error from statfs counts as an answer too: what matters is that the call came back, and a
    // volume that hangs keeps the caller waiting here.
    return true;
}

SubfolderListing PosixVolumes::subfolders(const Text& directory) {
    SubfolderListing listing;
    DIR* folder = ::opendir(directory.c_str());
    if (!folder) {
        listing.error = errno;
        return listing;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (entry->d_type == DT_DIR) listing.folders.push_back(name);
        // The entry type alone cannot settle these: a link may lead to a folder, and some file
        // systems report no type. No stat is made here.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) listing.maybeFolders.push_back(name);
    }
    ::closedir(folder);
    sortNaturally(listing.folders);
    sortNaturally(listing.maybeFolders);
    return listing;
}

std::shared_ptr<FileSystem> PosixVolumes::openFileSystem() { return std::make_shared<PosixFileSystem>(); }

}  // namespace platform::posix
