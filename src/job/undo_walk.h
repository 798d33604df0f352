// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <functional>

#include "job/rename_job.h"
#include "platform/file_system.h"

namespace job {

// Whether the table still shows a walk whose renames can be taken back.
inline bool canUndoLastWalk(const RenameJob& job) { return job.LastWalk.undoable && !walkRunning(job); }

// Renames every file that the last walk renamed back to its old name, newest first, with the
// same renames that never replace, and only while the entry under the new name is still the
// one the walk renamed (by its id where the volume keeps ids, by its name elsewhere). A row
// whose file has its old name again shows no result, as before the walk; one that could not be
// put back shows "撤销失败". Runs processPendingEvents after each file and stops after the file
// in flight when asked; what a stop leaves, a second undo takes back. Ends with the undo's
// status text. Does nothing when there is nothing to take back or a walk runs.
void undoLastWalk(RenameJob& job, platform::FileSystem& fileSystem, const std::function<void()>& processPendingEvents);

// The table no longer shows the last walk's rows as that walk left them.
inline void forgetLastWalk(RenameJob& job) { job.LastWalk = {}; }

}  // namespace job
