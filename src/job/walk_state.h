// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstddef>

namespace job {

// A walk under way. While one runs, the job's other actions leave the job as it is, so that
// the walk renames exactly the files the table showed when it began, to the names it showed.
struct WalkState {
    bool running = false;
    std::size_t done = 0;   // files whose outcome is written
    std::size_t count = 0;  // files the walk set out to rename
    bool stopRequested = false;
};

}  // namespace job
