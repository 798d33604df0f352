// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

bool renameNoReplace(const Text& oldPath, const Text& newPath) {
    if (::renameat2(AT_FDCWD, oldPath.c_str(), AT_FDCWD, newPath.c_str(), RENAME_NOREPLACE) == 0) return true;
    // EINVAL or ENOSYS: this file system (or kernel) has no RENAME_NOREPLACE.
    if (errno == EINVAL || errno == ENOSYS) return renameOverPlaceholder(oldPath, newPath);
    return false;
}

Text directoryOf(const Text& path) {
    std::size_t slash = path.rfind(PathSeparator);
    return slash == Text::npos ? Text() : path.substr(0, slash + 1);
}

Text freeTemporaryName(const Text& nearPath) {
    static std::atomic<unsigned> counter{0};
    return directoryOf(nearPath) + ".quorvel-rename-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++);
}

// The target exists. That is success only when it is the file itself: the very same path,
// or another spelling of it, such as a case-only change on a case-insensitive volume
// (vfat, exFAT), where the name must still change its case.
bool renameOntoItself(const Text& oldPath, const Text& newPath) {
    struct stat oldStat {}, newStat {};
    if (::lstat(oldPath.c_str(), &oldStat) != 0 || ::lstat(newPath.c_str(), &newStat) != 0) return false;
    if (oldStat.st_dev != newStat.st_dev || oldStat.st_ino != newStat.st_ino) return false;
    if (oldPath == newPath) return true;
    // Through a free name: where the new path was only another spelling of the old one it
    // is free afterwards; where it is a second hard link it is not, and the file goes back.
    const Text temporary = freeTemporaryName(oldPath);
    if (!renameNoReplace(oldPath, temporary)) return false;
    if (renameNoReplace(temporary, newPath)) return true;
    renameNoReplace(temporary, oldPath);
    return false;
}

}  // namespace

bool renameOverPlaceholder(const Text& oldPath, const Text& newPath) {
    int placeholder = ::open(newPath.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (placeholder < 0) return false;
    ::close(placeholder);
    if (::rename(oldPath.c_str(), newPath.c_str()) == 0) return true;
    const int error = errno;
    ::unlink(newPath.c_str());
    errno = error;
    return false;
}

bool PosixFileSystem::rename(const Text& oldPath, const Text& newPath) {
    if (renameNoReplace(oldPath, newPath)) return true;
    return errno == EEXIST && renameOntoItself(oldPath, newPath);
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
