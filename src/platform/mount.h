// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace platform {

// One line of the mount table.
struct Mount {
    Text mountPoint;  // exact bytes, escapes undone
    Text type;
    Text source;
    std::uint64_t device = 0;  // the st_dev of what the volume holds
    friend bool operator==(const Mount&, const Mount&) = default;
};

// Pseudo and system file systems that hold nothing a user would rename.
bool isPseudoFileSystem(std::string_view type);

// Whether path lies at or below folder, comparing whole path components.
bool isAtOrBelow(std::string_view path, std::string_view folder);

// The roots of the mounted volumes a user would recognise, in the table's order: the root
// first, then removable media and the home folder's volume; never pseudo file systems. Read
// from the table alone: no volume is asked anything.
std::vector<Text> recognisableVolumes(const std::vector<Mount>& mounts, const Text& home);

// The mount point of the volume that holds the path, by the table alone: the longest mount
// point at or above it.
Text mountPointHolding(const std::vector<Mount>& mounts, const Text& path);

bool isMountPoint(const std::vector<Mount>& mounts, const Text& path);

// Whether a volume came or went at or above path between the two tables, stacked mounts
// included: a folder listed under the table `before` may be another folder now.
bool mountsChangedAt(const std::vector<Mount>& before, const std::vector<Mount>& now, const Text& path);

}  // namespace platform
