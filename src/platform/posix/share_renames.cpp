// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/posix/posix_file_system.h"

// How a rename on Samba's shares keeps from looking up any spelling of a name but the one the
// folder's listing shows.
namespace platform::posix {
namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The same name with some of its ASCII letters in the other case.
bool isOtherSpellingOf(std::string_view name, std::string_view other) {
    return name != other && name.size() == other.size() &&
           std::equal(name.begin(), name.end(), other.begin(), [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
}

}  // namespace

PosixFileSystem::Folder* PosixFileSystem::smbShareFolderOf(const Text& oldPath, const Text& newPath) {
    const Text directory = directoryOf(oldPath);
    if (directory != directoryOf(newPath)) return nullptr;
    if (directory != folder_.directory || !folder_.driverKnown) {
        struct stat self {};
        if (held_.statFolder(directory, self) != 0) return nullptr;
        learnDriver(folderOf(oldPath, self));
    }
    return folder_.smbShare ? &folder_ : nullptr;
}

bool PosixFileSystem::holdsOnlyAnotherSpellingOf(Folder& folder, std::string_view name) {
    const auto listed = [&]() -> std::optional<ListedSpellings> {
        DIR* listing = held_.openListing(folder.directory);
        if (!listing) return std::nullopt;
        NameList names;
        while (const dirent* entry = ::readdir(listing)) names.push_back(entry->d_name);
        ::closedir(listing);
        return ListedSpellings(names);
    };
    const bool listedNow = !folder.listed;
    if (listedNow) folder.listed = listed();
    if (!folder.listed || !folder.listed->holdsOnlyAnotherSpellingOf(name)) return false;
    // Another program may have renamed that entry since the folder was listed: the first
    // refusal lists it again. Only once in a walk, where every row may meet such a name.
    if (listedNow || folder.listedAgain) return true;
    folder.listed = listed();
    folder.listedAgain = true;
    return folder.listed && folder.listed->holdsOnlyAnotherSpellingOf(name);
}

// On an SMB share a lookup of the new name finds any spelling of it, and kio-fuse keeps and
// lists for about 30 s each spelling it was asked for, refusing that name meanwhile: there the
// new name is looked up only as the folder's listing spells it.
RenameOutcome PosixFileSystem::renameEntry(const Text& oldPath, const Text& newPath) {
    Folder* share = smbShareFolderOf(oldPath, newPath);
    if (!share) return renameOnVolume(oldPath, newPath);
    const std::string_view oldName = entryNameOf(oldPath), newName = entryNameOf(newPath);
    RenameOutcome outcome = RenameOutcome::NameTaken;
    if (isOtherSpellingOf(oldName, newName)) {
        outcome = outcomeOf(renameThroughTemporaryName(oldPath, newPath));
    } else if (!holdsOnlyAnotherSpellingOf(*share, newName)) {
        outcome = renameOnVolume(oldPath, newPath);
    }
    if (outcome == RenameOutcome::Renamed && folder_.listed) folder_.listed->moved(oldName, newName);
    return outcome;
}

}  // namespace platform::posix
