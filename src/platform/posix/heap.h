// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

namespace platform::posix {

// Gives large blocks back to the system as soon as they are freed. By default the C library
// raises its threshold for that to the size of the largest block freed so far, so that after
// one big folder every later list of names of up to that size stays in the heap, and the heap
// keeps what they freed: tens of megabytes for a folder of a million files.
void returnLargeBlocksWhenFreed();

}  // namespace platform::posix
