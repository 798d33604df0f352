// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstddef>
#include <vector>

#include "platform/file_system.h"

namespace job {

// A walk under way. While one runs, the job's other actions leave the job as it is, so that
// the walk renames exactly the files the table showed when it began, to the names it showed.
struct WalkState {
    bool running = false;
    std::size_t done = 0;   // files whose outcome is written
    std::size_t count = 0;  // files the walk set out to rename
    bool stopRequested = false;
    bool undoing = false;   // taking the last walk back
};

// Marks a walk as running for its lifetime.
class WalkScope {
public:
    WalkScope(WalkState& walk, std::size_t count, bool undoing) : walk_(walk) {
        walk_ = {.running = true, .done = 0, .count = count, .stopRequested = false, .undoing = undoing};
    }
    ~WalkScope() { walk_.running = false; }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

private:
    WalkState& walk_;
};

// What the last walk renamed, for an undo to play back newest first: the rows whose files it
// renamed and, where the volume keeps them, the ids those files had (0 where none was found).
// Undoable only while the table shows that walk's rows.
struct WalkJournal {
    bool undoable = false;
    std::vector<std::size_t> renamedRows;
    std::vector<platform::EntryId> ids;  // beside renamedRows, or empty
};

}  // namespace job
