// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/rename_walk.h"

#include "job/status_texts.h"

namespace job {

void renameAll(RenameJob& job, platform::FileSystem& fileSystem, std::size_t count,
               const std::function<void()>& processPendingEvents) {
    for (std::size_t i = 0; i < count; ++i) {
        if (i >= job.SelectedNames.size() || i >= job.NewNames.size()) break;
        const Text oldPath = job.JobDirectory + job.SelectedNames[i];
        const Text newPath = job.JobDirectory + job.NewNames[i] + job.RenameTable.cell(i, ColExtension);
        const bool renamed = fileSystem.rename(oldPath, newPath);
        job.RenameTable.setCell(i, ColResult, Text(renamed ? RenameSucceeded : RenameFailed));
        if (processPendingEvents) processPendingEvents();
    }
    job.StatusLine.set(Text(RenameFinished));
}

}  // namespace job
