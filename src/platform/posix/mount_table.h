// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <sys/types.h>

#include <string_view>
#include <vector>

#include "platform/mount.h"
#include "platform/text.h"

namespace platform::posix {

using platform::Mount;

// The mounts of a /proc/self/mountinfo text, in its order. The kernel writes a space, tab,
// newline and backslash in a path as an octal escape (\040, \011, \012, \134); every other
// byte, valid UTF-8 or not, stands as it is.
std::vector<Mount> parseMountInfo(std::string_view table);

// This process's mount table: read from the kernel's own account, which asks no volume anything.
std::vector<Mount> readMountTable();

// The mount table opened for poll(): the kernel flags it with POLLPRI whenever a volume comes or
// goes. -1 where it cannot be opened; the caller closes it.
int openMountTableForWatching();

using platform::isAtOrBelow;
using platform::isMountPoint;
using platform::isPseudoFileSystem;
using platform::mountPointHolding;
using platform::mountsChangedAt;
using platform::recognisableVolumes;

}  // namespace platform::posix
