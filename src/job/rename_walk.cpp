// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/rename_walk.h"

#include "job/number_text.h"
#include "job/status_texts.h"

namespace job {
namespace {

// A new name must stay a visible name in the job's folder: an empty base name would leave only
// the extension, a hidden name on Linux; a separator would move the file elsewhere, and a NUL
// byte would cut the path short at the system call.
bool isSoundNewName(const Text& baseName, const Text& newName) {
    return !baseName.empty() && newName.find(platform::PathSeparator) == Text::npos &&
           newName.find('\0') == Text::npos;
}

// Marks the job as walking for the lifetime of one walk.
class WalkScope {
public:
    WalkScope(WalkState& walk, std::size_t count) : walk_(walk) { walk_ = {.running = true, .done = 0, .count = count}; }
    ~WalkScope() { walk_.running = false; }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

private:
    WalkState& walk_;
};

}  // namespace

void renameAll(RenameJob& job, platform::FileSystem& fileSystem, std::size_t count,
               const std::function<void()>& processPendingEvents) {
    if (walkRunning(job)) return;
    {
        WalkScope scope(job.Walk, count);
        for (std::size_t i = 0; i < count && !job.Walk.stopRequested; ++i) {
            if (i >= job.SelectedNames.size() || i >= job.NewNames.size()) break;
            const Text& baseName = job.NewNames[i];
            const Text newName = baseName + job.RenameTable.cell(i, ColExtension);
            const bool renamed = isSoundNewName(baseName, newName) &&
                                 fileSystem.rename(job.JobDirectory + job.SelectedNames[i], job.JobDirectory + newName);
            job.RenameTable.setCell(i, ColResult, Text(renamed ? RenameSucceeded : RenameFailed));
            job.Walk.done = i + 1;
            if (processPendingEvents) processPendingEvents();
        }
    }
    job.StatusLine.set(Text(RenameFinished));
}

void requestStop(RenameJob& job) {
    if (walkRunning(job)) job.Walk.stopRequested = true;
}

Text walkProgressText(const RenameJob& job) {
    Text text(RenameInProgress);
    text += intToText(static_cast<std::int64_t>(job.Walk.done));
    text += '/';
    text += intToText(static_cast<std::int64_t>(job.Walk.count));
    return text;
}

}  // namespace job
