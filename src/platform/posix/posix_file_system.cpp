// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/posix/name_matching.h"

namespace platform::posix {
namespace {

class ListedFind final : public DirectoryFind {
public:
    explicit ListedFind(TextList names) : names_(std::move(names)) {}
    Text next() override { return next_ < names_.size() ? std::move(names_[next_++]) : Text(); }

private:
    TextList names_;
    std::size_t next_ = 0;
};

Text directoryOf(const Text& path) {
    const std::size_t slash = path.rfind(PathSeparator);
    return slash == Text::npos ? Text() : path.substr(0, slash + 1);
}

// Whether path names an entry of directory (which ends with the separator).
bool isEntryOf(const Text& path, const Text& directory) {
    return !directory.empty() && path.size() > directory.size() && path.compare(0, directory.size(), directory) == 0 &&
           path.find(PathSeparator, directory.size()) == Text::npos;
}

// The target exists: it may be the entry itself under another spelling (a case-only change
// on a case-insensitive volume). Inode numbers say so where the volume keeps them stable;
// FUSE volumes may number each spelling anew, so there an entry of the same kind, size and
// time counts as a candidate. The two steps below prove it either way, since neither step
// can replace anything.
bool mayBeTheSameEntry(const Text& oldPath, const Text& newPath) {
    struct stat oldStat {}, newStat {};
    if (::lstat(oldPath.c_str(), &oldStat) != 0 || ::lstat(newPath.c_str(), &newStat) != 0) return false;
    if (oldStat.st_dev != newStat.st_dev) return false;
    if (oldStat.st_ino == newStat.st_ino) return true;
    return (oldStat.st_mode & S_IFMT) == (newStat.st_mode & S_IFMT) && oldStat.st_size == newStat.st_size &&
           oldStat.st_mtim.tv_sec == newStat.st_mtim.tv_sec && oldStat.st_mtim.tv_nsec == newStat.st_mtim.tv_nsec;
}

}  // namespace

int renameOverPlaceholder(const Text& oldPath, const Text& newPath, bool folder) {
    const int claimed = folder ? ::mkdir(newPath.c_str(), 0700) : ::mknod(newPath.c_str(), S_IFREG | 0600, 0);
    if (claimed != 0) return errno;
    if (::rename(oldPath.c_str(), newPath.c_str()) == 0) return 0;
    const int error = errno;
    // Some volumes refuse to move a folder onto an empty one (FAT through fusefat, which
    // also loses a folder's entries when it moves the folder to a free name): the folder
    // then stays where it is.
    folder ? ::rmdir(newPath.c_str()) : ::unlink(newPath.c_str());
    return error;
}

int renameByHardLink(const Text& oldPath, const Text& newPath) {
    if (::link(oldPath.c_str(), newPath.c_str()) != 0) return errno;
    if (::unlink(oldPath.c_str()) == 0) return 0;
    const int error = errno;
    ::unlink(newPath.c_str());
    return error;
}

Text temporaryPathFor(const Text& oldPath, unsigned serial) {
    constexpr std::size_t longestName = 255;
    const Text directory = directoryOf(oldPath);
    Text name = oldPath.substr(directory.size());
    const Text suffix = "~quorvel-" + std::to_string(::getpid()) + "-" + std::to_string(serial);
    if (name.size() + suffix.size() > longestName) {
        std::size_t keep = longestName - suffix.size();
        // Cut before a UTF-8 continuation byte would split a character.
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xc0) == 0x80) --keep;
        name.resize(keep);
    }
    return directory + name + suffix;
}

int PosixFileSystem::renameNoReplace(const Text& oldPath, const Text& newPath) {
    // Asked on a volume without it, RENAME_NOREPLACE still costs a lookup of the new name,
    // a trip to the daemon on FUSE volumes: a folder seen to lack it goes straight on.
    const bool knownFolder = isEntryOf(oldPath, lastFolder_.directory);
    if (!knownFolder) {
        if (::renameat2(AT_FDCWD, oldPath.c_str(), AT_FDCWD, newPath.c_str(), RENAME_NOREPLACE) == 0) return 0;
        // EINVAL or ENOSYS: this file system (FUSE volumes, network shares) or kernel may
        // have no RENAME_NOREPLACE; what follows tells.
        if (errno != EINVAL && errno != ENOSYS) return errno;
    }
    struct stat oldStat {};
    if (::lstat(oldPath.c_str(), &oldStat) != 0) return errno;
    const bool folder = S_ISDIR(oldStat.st_mode);
    const auto refusesHardLinks = [](int error) {
        return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
    };
    // A hard link claims the new name and never replaces, with no placeholder to leave
    // behind; volumes without hard links (FAT) take the placeholder.
    const bool tryHardLink = !folder && (!knownFolder || lastFolder_.hardLinks);
    int error = tryHardLink ? renameByHardLink(oldPath, newPath) : 0;
    const bool usePlaceholder = !tryHardLink || refusesHardLinks(error);
    if (usePlaceholder) error = renameOverPlaceholder(oldPath, newPath, folder);
    if (error == 0 && !knownFolder) lastFolder_ = {directoryOf(oldPath), true};
    if (error == 0 && tryHardLink && usePlaceholder) lastFolder_.hardLinks = false;
    return error;
}

// Gives the entry its new spelling through a free temporary name, in two steps that never
// replace: where the new path was only another spelling of the old one it is free after
// the first step; where it is another entry (a second hard link, say) the second step is
// refused and the file goes back.
bool PosixFileSystem::renameThroughTemporaryName(const Text& oldPath, const Text& newPath) {
    Text temporary;
    int error = EEXIST;
    for (int attempt = 0; attempt < 3 && error == EEXIST; ++attempt) {
        temporary = temporaryPathFor(oldPath, temporarySerial_++);
        error = renameNoReplace(oldPath, temporary);
    }
    if (error != 0) return false;
    if (renameNoReplace(temporary, newPath) == 0) return true;
    renameNoReplace(temporary, oldPath);
    return false;
}

bool PosixFileSystem::rename(const Text& oldPath, const Text& newPath) {
    const int error = renameNoReplace(oldPath, newPath);
    if (error == 0) return true;
    if (error != EEXIST) return false;
    if (oldPath == newPath) return ::access(oldPath.c_str(), F_OK) == 0;
    return mayBeTheSameEntry(oldPath, newPath) && renameThroughTemporaryName(oldPath, newPath);
}

Text PosixFileSystem::findFirst(const Text& pattern, FindState& state) {
    state.reset();
    const std::size_t slash = pattern.rfind(PathSeparator);
    const Text directory = slash == Text::npos ? Text("./") : pattern.substr(0, slash + 1);
    const std::string_view fileType = slash == Text::npos ? std::string_view(pattern)
                                                           : std::string_view(pattern).substr(slash + 1);
    if (fileType.empty()) return {};
    DIR* listing = ::opendir(directory.c_str());
    if (!listing) return {};
    TextList names;
    while (const dirent* entry = ::readdir(listing)) {
        if (matchesFileType(fileType, entry->d_name)) names.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    if (names.empty()) return {};
    sortNaturally(names);
    state = std::make_unique<ListedFind>(std::move(names));
    return state->next();
}

}  // namespace platform::posix
