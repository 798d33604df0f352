// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/rename_job.h"

#include <utility>

namespace job {

// Empties the job's lists and texts: initJob clears them for use, while releaseJob swaps in fresh
// ones to let their memory go.
void initJob(RenameJob& job) {
    job.SelectedNames.clear();
    job.NewNames.clear();
    job.JobDirectory.clear();
    job.NumberingRule = {};
    job.RenameTable.deleteAllRows();
    job.StatusLine.set({});
}

void releaseJob(RenameJob& job) {
    job.SelectedNames = {};
    Text().swap(job.JobDirectory);
    job.NewNames = {};
    for (Text& entry : job.NumberingRule) Text().swap(entry);
}

void clearSelectedNames(RenameJob& job) {
    if (walkRunning(job)) return;
    // The rows compute from SelectedNames, so the list moves into the table; otherwise their old
    // names and extensions would go blank.
    job.RenameTable.keepShowing(std::exchange(job.SelectedNames, {}));
}

void resetNumberingRule(RenameJob& job) {
    for (Text& entry : job.NumberingRule) entry.clear();
}

}  // namespace job
