// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include "platform/name_list.h"
#include "platform/text.h"

namespace platform::posix {

// How a folder's lookups treat another spelling of a name (its ASCII letters in the other
// case):
enum class Spellings {
    Exact,      // they find nothing: names are told apart byte for byte (ext4, tmpfs, ntfs-3g, sshfs)
    SameEntry,  // they find the entry, under its own inode number (the kernel's vfat and exFAT)
    NewNumber,  // they find the entry under a new inode number (FAT and exFAT through FUSE)
};

// Looks up one listed name of the folder open at `folder` in its other spelling, or where no
// name tells, the folder itself in its parent (directory is its path, ending with the
// separator); changes nothing. Names is the folder's listing. A folder nothing tells of
// counts as Exact. A folder on an SMB share is asked nothing: the mount table answers.
Spellings spellingsOf(int folder, const NameList& names, const Text& directory);

}  // namespace platform::posix
