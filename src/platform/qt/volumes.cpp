// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/volumes.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace platform::qt {

Text homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && home[0] == PathSeparator) return home;
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir && user->pw_dir[0] == PathSeparator ? Text(user->pw_dir) : Text("/");
}

bool isDirectory(const Text& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

Text startDirectory() {
    // Where the tree cannot show the folder the program was started from (removed since, or
    // a path longer than the system takes), it starts at home, else at the root.
    char* start = ::getcwd(nullptr, 0);
    const Text current = start ? Text(start) : Text();
    std::free(start);
    if (!current.empty() && current.front() == PathSeparator && isDirectory(current)) return current;
    const Text home = homeDirectory();
    return isDirectory(home) ? home : Text("/");
}

}  // namespace platform::qt
