// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstddef>
#include <functional>

#include "job/rename_job.h"
#include "platform/file_system.h"

namespace job {

// Renames the first `count` chosen files, one at a time in import order, writing each
// outcome into its row, and runs processPendingEvents after each file. Handlers run there
// may change the job: every file reads the job afresh, and the walk ends early when the
// lists have shrunk below the next file. Always ends with the final status text. A new
// name holding the separator or a NUL byte is refused: files never leave the folder.
void renameAll(RenameJob& job, platform::FileSystem& fileSystem, std::size_t count,
               const std::function<void()>& processPendingEvents);

}  // namespace job
