// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <sys/types.h>

#include <cstddef>

#include "platform/text.h"

namespace platform::posix {

// The errno by which the file system refuses what fusefat cannot do without losing an entry.
inline constexpr int UnsafeOnThisVolume = -1;

// fusefat's rename loses the entry whenever it fails, and it fails for a name it does not
// take, for a name whose directory entries (one per 13 characters, and one more) could
// straddle two cluster ends (more than 17 entries: a cluster may hold as few as 16), and where
// the directory must grow but no cluster is free; and it loses what a folder holds whenever it
// moves a folder. What it is sure to take: a name of printable ASCII but for "*:<>?\| of at
// most this many bytes.
constexpr std::size_t FusefatLongestSafeName = 208;
bool fusefatTakesSafely(const Text& name);
// Whether fusefat serves the volume of device, as the mount table names it. Its faults are its
// own, not those of FAT: no probe could show them without losing a file.
bool servedByFusefat(dev_t device);

}  // namespace platform::posix
