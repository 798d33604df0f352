// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/posix/spellings.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/share_daemons.h"

namespace platform::posix {
namespace {

Text withCaseFlipped(std::string_view name) {
    Text flipped(name);
    for (char& c : flipped) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) c = static_cast<char>(c ^ 0x20);
    }
    return flipped;
}

bool sameEntry(const struct stat& left, const struct stat& right) {
    return left.st_dev == right.st_dev && left.st_ino == right.st_ino;
}

// The folder itself, looked up in its parent under its other spelling, where the parent is on
// the same volume: for a folder whose names hold no letter, or none at all.
Spellings spellingsOfItself(int folder, const Text& directory) {
    if (directory.empty() || directory.back() != PathSeparator) return Spellings::Exact;
    const Text path = directory.substr(0, directory.size() - 1);
    const std::size_t slash = path.rfind(PathSeparator);
    if (slash == Text::npos) return Spellings::Exact;
    const Text parent = path.substr(0, slash + 1);
    const Text flipped = parent + withCaseFlipped(std::string_view(path).substr(slash + 1));
    struct stat above {}, self {}, found {};
    if (flipped == path || ::lstat((parent + ".").c_str(), &above) != 0 || ::fstat(folder, &self) != 0 ||
        above.st_dev != self.st_dev) {
        return Spellings::Exact;
    }
    // Under a new number it could as well be another folder of that spelling: nothing is
    // claimed of a volume that numbers each spelling anew.
    return ::lstat(flipped.c_str(), &found) == 0 && sameEntry(found, self) ? Spellings::SameEntry : Spellings::Exact;
}

}  // namespace

Spellings spellingsOf(int folder, const NameList& names, const Text& directory) {
    struct stat self {};
    if (::fstat(folder, &self) == 0 && isSmbShare(self.st_dev, directory)) return Spellings::NewNumber;
    // A volume that refuses every lookup is asked no more than this.
    int unanswered = 0;
    for (const std::string_view name : names) {
        const Text flipped = withCaseFlipped(name);
        if (flipped == name) continue;
        struct stat found {};
        if (::fstatat(folder, flipped.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) return Spellings::Exact;
            if (++unanswered == 8) break;
            continue;
        }
        // Both spellings listed: this folder tells them apart.
        if (std::find(names.begin(), names.end(), flipped) != names.end()) return Spellings::Exact;
        struct stat listed {};
        if (::fstatat(folder, Text(name).c_str(), &listed, AT_SYMLINK_NOFOLLOW) != 0) {
            if (++unanswered == 8) break;
            continue;
        }
        return sameEntry(listed, found) ? Spellings::SameEntry : Spellings::NewNumber;
    }
    return spellingsOfItself(folder, directory);
}

}  // namespace platform::posix
