// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/posix/heap.h"

#include <malloc.h>

namespace platform::posix {

void returnLargeBlocksWhenFreed() {
    constexpr int LargeBlock = 128 * 1024;  // the C library's own starting threshold
    ::mallopt(M_MMAP_THRESHOLD, LargeBlock);
}

}  // namespace platform::posix
