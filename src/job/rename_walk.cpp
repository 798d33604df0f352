// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/rename_walk.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "job/failure_reasons.h"
#include "job/name_index.h"
#include "job/number_text.h"
#include "job/status_texts.h"

namespace job {
namespace {

// The ids the chosen files had when the walk began, from one listing of the folder rather
// than a lookup per file; none, and no listing, where the volume keeps no ids.
std::vector<platform::EntryId> idsAtStart(platform::FileSystem& fileSystem, const RenameJob& job, std::size_t count) {
    if (count == 0 || !fileSystem.keepsEntryIds(job.JobDirectory)) return {};
    const platform::FolderListing listing = fileSystem.listFolder(job.JobDirectory, platform::ListingDetail::Entries);
    if (listing.ids.size() != listing.names.size()) return {};
    NameIndex index(listing.names.size(), false, [&listing](NameIndex::Entry entry) { return listing.names[entry]; });
    for (NameIndex::Entry entry = 0; entry < listing.names.size(); ++entry) index.insert(entry, listing.names[entry]);
    std::vector<platform::EntryId> ids(std::min(count, job.SelectedNames.size()), 0);
    for (std::size_t row = 0; row < ids.size(); ++row) {
        const NameIndex::Entry found = index.find(job.SelectedNames[row]);
        if (found != NameIndex::NoEntry) ids[row] = listing.ids[found];
    }
    return ids;
}

}  // namespace

// A new name must stay a visible name in the job's folder: an empty base name would leave only
// the extension, a hidden name on Linux; a separator would move the file elsewhere, and a NUL
// byte would cut the path short at the system call.
bool isSoundNewName(std::string_view baseName, std::string_view newName) {
    return !baseName.empty() && newName.find(platform::PathSeparator) == Text::npos &&
           newName.find('\0') == Text::npos;
}

Text unsoundNameReason(std::string_view baseName) {
    return Text(baseName.empty() ? EmptyNewName : NewNameLeavesTheFolder);
}

platform::RenameOutcome unheldFolderOutcome(platform::FileSystem& fileSystem, const RenameJob& job) {
    return fileSystem.folderId(job.JobDirectory).known() ? platform::RenameOutcome::FolderChanged
                                                         : platform::RenameOutcome::FileGone;
}

Text newNameOf(const RenameJob& job, std::size_t row) {
    Text name(row < job.NewNames.size() ? job.NewNames[row] : std::string_view());
    name += job.RenameTable.cell(row, ColExtension);
    return name;
}

void renameAll(RenameJob& job, platform::FileSystem& fileSystem, std::size_t count,
               const std::function<void()>& processPendingEvents) {
    if (walkRunning(job)) return;
    // A row that was marked fails for the reason its mark gave, in the same words.
    const std::unordered_map<std::size_t, Text> foreseen = job.RenameTable.takeWarnings();
    job.LastWalk = {};
    {
        WalkScope scope(job.Walk, count, false);
        // Held, the folder the list showed is the one renamed in, whatever is mounted on its
        // path meanwhile.
        const platform::FolderHold folder(fileSystem, job.JobDirectory, job.JobFolder);
        const platform::RenameOutcome unheld =
            folder.held() || count == 0 ? platform::RenameOutcome::Renamed : unheldFolderOutcome(fileSystem, job);
        const std::vector<platform::EntryId> ids = folder.held() ? idsAtStart(fileSystem, job, count)
                                                                 : std::vector<platform::EntryId>();
        Text oldPath = job.JobDirectory, newPath = job.JobDirectory;
        const std::size_t directoryLength = job.JobDirectory.size();
        for (std::size_t i = 0; i < count && !job.Walk.stopRequested; ++i) {
            if (i >= job.SelectedNames.size() || i >= job.NewNames.size()) break;
            const std::string_view baseName = job.NewNames[i];
            oldPath.replace(directoryLength, Text::npos, job.SelectedNames[i]);
            newPath.replace(directoryLength, Text::npos, baseName);
            newPath += job.RenameTable.cell(i, ColExtension);
            const bool sound = isSoundNewName(baseName, std::string_view(newPath).substr(directoryLength));
            const platform::RenameOutcome outcome = !sound            ? platform::RenameOutcome::Refused
                                                    : !folder.held() ? unheld
                                                                      : fileSystem.renameEntry(oldPath, newPath);
            const bool renamed = outcome == platform::RenameOutcome::Renamed;
            Text reason;
            if (!sound) {
                reason = unsoundNameReason(baseName);
            } else if (!renamed) {
                const auto mark = foreseen.find(i);
                reason = folder.held() && mark != foreseen.end() ? mark->second : Text(failureReason(outcome));
            }
            job.RenameTable.setResult(i, renamed ? RenameTable::Result::Succeeded : RenameTable::Result::Failed,
                                      std::move(reason));
            if (renamed) {
                job.LastWalk.renamedRows.push_back(i);
                if (!ids.empty()) job.LastWalk.ids.push_back(ids[i]);
            }
            job.Walk.done = i + 1;
            if (processPendingEvents) processPendingEvents();
        }
    }
    job.LastWalk.undoable = !job.LastWalk.renamedRows.empty();
    job.StatusLine.set(Text(RenameFinished));
}

void requestStop(RenameJob& job) {
    if (walkRunning(job)) job.Walk.stopRequested = true;
}

Text walkProgressText(const RenameJob& job) {
    Text text(job.Walk.undoing ? UndoInProgress : RenameInProgress);
    text += intToText(static_cast<std::int64_t>(job.Walk.done));
    text += '/';
    text += intToText(static_cast<std::int64_t>(job.Walk.count));
    return text;
}

}  // namespace job
