// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/rename_walk.h"

#include "job/status_texts.h"

namespace job {
namespace {

// A new name must stay a name in the job's folder: a separator would move the file
// elsewhere, and a NUL byte would cut the path short at the system call.
bool staysInFolder(const Text& newName) {
    return newName.find(platform::PathSeparator) == Text::npos && newName.find('\0') == Text::npos;
}

}  // namespace

void renameAll(RenameJob& job, platform::FileSystem& fileSystem, std::size_t count,
               const std::function<void()>& processPendingEvents) {
    for (std::size_t i = 0; i < count; ++i) {
        if (i >= job.SelectedNames.size() || i >= job.NewNames.size()) break;
        const Text newName = job.NewNames[i] + job.RenameTable.cell(i, ColExtension);
        const bool renamed = staysInFolder(newName) &&
                             fileSystem.rename(job.JobDirectory + job.SelectedNames[i], job.JobDirectory + newName);
        job.RenameTable.setCell(i, ColResult, Text(renamed ? RenameSucceeded : RenameFailed));
        if (processPendingEvents) processPendingEvents();
    }
    job.StatusLine.set(Text(RenameFinished));
}

}  // namespace job
