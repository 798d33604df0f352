// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/undo_walk.h"

#include "job/failure_reasons.h"
#include "job/rename_walk.h"
#include "job/status_texts.h"

namespace job {

// Takes the last walk back from its journal, last renamed file first, so that a name reused along
// the walk is free again when needed: after b to c and then a to b, b must go back to a before c
// can become b. Each row leaves the journal once tried, put back or not, and the rows a stop
// leaves there are where the next undo starts. The folder stays held while the files move.
void undoLastWalk(RenameJob& job, platform::FileSystem& fileSystem, const std::function<void()>& processPendingEvents) {
    if (!canUndoLastWalk(job)) return;
    WalkJournal& journal = job.LastWalk;
    {
        WalkScope scope(job.Walk, journal.renamedRows.size(), true);
        const platform::FolderHold folder(fileSystem, job.JobDirectory, job.JobFolder);
        if (!folder.held()) {
            // Nothing can be put back from here; the walk stays there to take back later.
            const Text reason(failureReason(unheldFolderOutcome(fileSystem, job)));
            for (const std::size_t row : journal.renamedRows) {
                job.RenameTable.setResult(row, RenameTable::Result::UndoFailed, reason);
            }
            job.StatusLine.set(Text(UndoFinished));
            return;
        }
        Text oldPath = job.JobDirectory, newPath = job.JobDirectory;
        const std::size_t directoryLength = job.JobDirectory.size();
        while (!journal.renamedRows.empty() && !job.Walk.stopRequested) {
            const std::size_t row = journal.renamedRows.back();
            // ids is either empty or as long as renamedRows, so both are read and popped together;
            // 0 stands for an id not known.
            const platform::EntryId id = journal.ids.empty() ? 0 : journal.ids.back();
            // The table shows the names the walk used: the old name split at its last dot, and
            // the new base name beside the same extension.
            const Text extension = job.RenameTable.cell(row, ColExtension);
            oldPath.replace(directoryLength, Text::npos, job.RenameTable.cell(row, ColOldName));
            oldPath += extension;
            newPath.replace(directoryLength, Text::npos, job.RenameTable.cell(row, ColNewName));
            newPath += extension;
            // Another file may bear the new name by now, and renaming it would give the wrong file
            // the old name. Without an id the check is skipped.
            const bool stillTheWalks = id == 0 || fileSystem.entryId(newPath) == id;
            const platform::RenameOutcome outcome =
                stillTheWalks ? fileSystem.renameEntry(newPath, oldPath) : platform::RenameOutcome::Refused;
            const bool putBack = outcome == platform::RenameOutcome::Renamed;
            Text reason(putBack          ? std::string_view()
                        : !stillTheWalks ? NotTheWalksFile
                        : outcome == platform::RenameOutcome::NameTaken ? OldNameTaken
                                                                        : failureReason(outcome));
            job.RenameTable.setResult(row, putBack ? RenameTable::Result::None : RenameTable::Result::UndoFailed,
                                      std::move(reason));
            journal.renamedRows.pop_back();
            if (!journal.ids.empty()) journal.ids.pop_back();
            ++job.Walk.done;
            if (processPendingEvents) processPendingEvents();
        }
    }
    // True only after a stop with rows left; a row that failed to go back is not tried again.
    journal.undoable = !journal.renamedRows.empty();
    job.StatusLine.set(Text(UndoFinished));
}

}  // namespace job
