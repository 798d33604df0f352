// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "job/rename_job.h"
#include "platform/file_system.h"

namespace job {

// Renames the first `count` chosen files, one at a time in import order, writing each
// outcome into its row, and runs processPendingEvents after each file. Ends with the final
// status text, also when it renamed nothing, when a stop was asked for (after the file in
// flight) or when the lists were shorter than count. While it runs the job's other actions
// leave the job as it is, and a second walk does not start.
//
// A new name is refused ("改名失败", nothing moves) when its base name is empty, which would
// hide the file behind a leading dot, or when it holds the separator or a NUL byte, which
// would take the file out of its folder.
void renameAll(RenameJob& job, platform::FileSystem& fileSystem, std::size_t count,
               const std::function<void()>& processPendingEvents);

// Whether the walk would ask the file system for this new name (base name + extension) at all.
bool isSoundNewName(std::string_view baseName, std::string_view newName);
// Why it would not: in the words of the row's mark.
Text unsoundNameReason(std::string_view baseName);

// What a walk meets where it cannot hold the job's folder: the path leads to another folder now,
// or to none.
platform::RenameOutcome unheldFolderOutcome(platform::FileSystem& fileSystem, const RenameJob& job);

// A row's new name as the walk gives it: the new base name and the extension its row shows.
Text newNameOf(const RenameJob& job, std::size_t row);

// Asks a walk under way to stop after the file in flight; rows it has not reached keep what
// they showed.
void requestStop(RenameJob& job);

// "正在改名 1234/100000" while a walk runs, for the status line.
Text walkProgressText(const RenameJob& job);

}  // namespace job
