// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "support/entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace test_support {

// Reads files and folders into plain values that tests can compare, and makes new files. A folder
// that cannot be opened gives the same empty list as an empty one. seenAt tries a path as a file
// first and falls back to listing it as a folder.
std::vector<std::string> entryNames(const std::string& directory) {
    std::vector<std::string> names;
    if (DIR* listing = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(listing);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> contentOf(const std::string& path) {
    // O_NOFOLLOW makes a symbolic link at the end of the path fail to open, so it gives nothing.
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (file < 0) return std::nullopt;
    struct stat info {};
    std::optional<std::string> content;
    if (::fstat(file, &info) == 0 && S_ISREG(info.st_mode)) {
        // Set before reading, so that an empty file gives an empty text and not nothing.
        content.emplace();
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(file, buffer, sizeof buffer)) > 0) content->append(buffer, static_cast<std::size_t>(got));
        if (got < 0) content.reset();
    }
    ::close(file);
    return content;
}

std::optional<std::string> seenAt(const std::string& path) {
    if (auto content = contentOf(path)) return content;
    struct stat info {};
    // lstat, so a link to a folder is not listed either.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
    std::string inside = "folder:";
    for (const std::string& name : entryNames(path)) inside += " " + name;
    return inside;
}

bool createFile(const std::string& path, const std::string& content) {
    const int file = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (file < 0) return false;
    const bool written = ::write(file, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    // Closes first, so the descriptor is released even after a failed or short write.
    return ::close(file) == 0 && written;
}

}  // namespace test_support
