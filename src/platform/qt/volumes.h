// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <vector>

#include "platform/posix/mount_table.h"
#include "platform/text.h"

namespace platform::qt {

// The roots of the mounted volumes a user would recognise, in the table's order: the root
// first, then removable media and the home folder's volume; never pseudo file systems. Read
// from the table alone: no volume is asked anything.
std::vector<Text> recognisableVolumes(const std::vector<posix::Mount>& mounts, const Text& home);

// The mount point of the volume that holds the path, by the table alone: the longest mount
// point at or above it.
Text mountPointHolding(const std::vector<posix::Mount>& mounts, const Text& path);

bool isMountPoint(const std::vector<posix::Mount>& mounts, const Text& path);

// The home folder's path as the environment gives it, bytes unchanged.
Text homeDirectory();

// Asks the volume, so it may wait as long as the volume does.
bool isDirectory(const Text& path);

// The directory the program was started from, where it can be shown; else the home folder,
// else the root. Asks the volumes, so it may wait as long as they do.
Text startDirectory();

}  // namespace platform::qt
