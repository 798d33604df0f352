// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/posix/mount_table.h"
#include "platform/text.h"

namespace platform::posix {

// How far a volume may be asked about names it may not take, by what serves it.
enum class NameAsking {
    // A kernel file system, or a FUSE daemon of a disk or an image: asking for a name that is
    // not UTF-8 costs an error at most, so a lookup shows whether such names are refused.
    Probe,
    // A share through a daemon that breaks on such a name or stores another in its place:
    // smbnetfs resets its connection (every call then fails for seconds), GVfs's SMB shares
    // and kio-fuse store U+FFFD. Names that are not UTF-8 or longer than 255 bytes are never
    // sent to it.
    NeverSendUnfitNames,
    // Any other FUSE daemon (sshfs among them): it is asked nothing it was not asked for.
    DoNotProbe,
};

// For the folder at directory, on the volume of device, by the mount table.
NameAsking nameAskingOf(const std::vector<Mount>& mounts, dev_t device, const Text& directory);
NameAsking nameAskingOf(dev_t device, const Text& directory);

// What such a share takes: UTF-8 of at most this many bytes.
inline constexpr std::size_t LongestShareName = 255;
bool shareTakesName(std::string_view name);

// Whether the folder lies on an SMB share through smbnetfs, GVfs or kio-fuse. Such a share
// finds a name whatever the case of its letters, under a new inode number for each spelling,
// so the mount table answers for it and no other spelling is looked up: kio-fuse keeps each
// spelling it was asked for about 30 s, lists it beside the real entry and refuses its name.
bool isSmbShare(const std::vector<Mount>& mounts, dev_t device, const Text& directory);
bool isSmbShare(dev_t device, const Text& directory);

// Whether an SMB share stores the name as it is. Samba stores a name that Windows reserves
// (CON, COM1.jpg, a dot or space at the end, a control character or one of \"*:<>?|) under an
// 8.3 name of its own making, such as CR23RR~9.JPG; Windows refuses it.
bool smbShareStoresNameAsIs(std::string_view name);

}  // namespace platform::posix
