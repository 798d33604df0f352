// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/rename_walk.h"

#include <string_view>
#include <unordered_map>

#include "job/number_text.h"
#include "job/status_texts.h"

namespace job {
namespace {

// The ids the chosen files had when the walk began, from one listing of the folder rather
// than a lookup per file; none where the volume keeps no ids.
class IdsAtStart {
public:
    IdsAtStart(platform::FileSystem& fileSystem, const Text& directory)
        : listing_(fileSystem.listFolder(directory, platform::ListingDetail::Entries)) {
        if (listing_.ids.size() != listing_.names.size()) return;
        ids_.reserve(listing_.names.size());
        for (std::size_t i = 0; i < listing_.names.size(); ++i) ids_.emplace(listing_.names[i], listing_.ids[i]);
    }
    bool kept() const { return !ids_.empty(); }
    platform::EntryId of(std::string_view name) const {
        const auto found = ids_.find(name);
        return found == ids_.end() ? 0 : found->second;
    }

private:
    platform::FolderListing listing_;
    std::unordered_map<std::string_view, platform::EntryId> ids_;
};

}  // namespace

// A new name must stay a visible name in the job's folder: an empty base name would leave only
// the extension, a hidden name on Linux; a separator would move the file elsewhere, and a NUL
// byte would cut the path short at the system call.
bool isSoundNewName(const Text& baseName, const Text& newName) {
    return !baseName.empty() && newName.find(platform::PathSeparator) == Text::npos &&
           newName.find('\0') == Text::npos;
}

void renameAll(RenameJob& job, platform::FileSystem& fileSystem, std::size_t count,
               const std::function<void()>& processPendingEvents) {
    if (walkRunning(job)) return;
    job.RenameTable.clearWarnings();
    job.LastWalk = {};
    {
        WalkScope scope(job.Walk, count, false);
        const IdsAtStart ids(fileSystem, count > 0 ? job.JobDirectory : Text());
        for (std::size_t i = 0; i < count && !job.Walk.stopRequested; ++i) {
            if (i >= job.SelectedNames.size() || i >= job.NewNames.size()) break;
            const Text& baseName = job.NewNames[i];
            const Text newName = baseName + job.RenameTable.cell(i, ColExtension);
            const bool renamed = isSoundNewName(baseName, newName) &&
                                 fileSystem.rename(job.JobDirectory + job.SelectedNames[i], job.JobDirectory + newName);
            job.RenameTable.setCell(i, ColResult, Text(renamed ? RenameSucceeded : RenameFailed));
            if (renamed) {
                job.LastWalk.renamedRows.push_back(i);
                if (ids.kept()) job.LastWalk.ids.push_back(ids.of(job.SelectedNames[i]));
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
