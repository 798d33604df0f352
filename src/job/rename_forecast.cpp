// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/rename_forecast.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "job/failure_reasons.h"
#include "job/name_index.h"
#include "job/rename_walk.h"
#include "platform/utf8.h"

namespace job {
namespace {

constexpr std::uint32_t NoRow = UINT32_MAX;

// The entries of the folder as the walk would meet them, one per listed name, found by name as
// the volume finds them. An entry that a row renames takes that row's new name.
class PlayedFolder {
public:
    using Entry = NameIndex::Entry;

    PlayedFolder(const RenameJob& job, const platform::FolderListing& listing)
        : job_(job),
          listing_(listing),
          placedByRow_(listing.names.size(), NoRow),
          index_(listing.names.size(), listing.ignoresCase, [this](Entry entry) { return nameOf(entry); }) {
        for (Entry entry = 0; entry < listing.names.size(); ++entry) index_.insert(entry, listing.names[entry]);
    }

    // The entry the name finds, or none.
    std::optional<Entry> find(std::string_view name) const {
        const Entry found = index_.find(name);
        return found == NameIndex::NoEntry ? std::nullopt : std::optional<Entry>(found);
    }
    // The entry that `from` found takes the row's new name.
    void move(Entry entry, std::string_view from, std::size_t row, std::string_view newName) {
        index_.erase(entry, from);
        placedByRow_[entry] = static_cast<std::uint32_t>(row);
        index_.insert(entry, newName);
    }
    std::string_view listedName(Entry entry) const { return listing_.names[entry]; }
    std::optional<std::size_t> placedByRow(Entry entry) const {
        return placedByRow_[entry] == NoRow ? std::nullopt : std::optional<std::size_t>(placedByRow_[entry]);
    }

private:
    std::string_view nameOf(Entry entry) {
        if (placedByRow_[entry] == NoRow) return listing_.names[entry];
        placedName_ = newNameOf(job_, placedByRow_[entry]);
        return placedName_;
    }

    const RenameJob& job_;
    const platform::FolderListing& listing_;
    std::vector<std::uint32_t> placedByRow_;  // the row whose rename gave the entry its name, if one did
    Text placedName_;
    NameIndex index_;
};

Text takenReason(const PlayedFolder& folder, PlayedFolder::Entry holder) {
    const std::optional<std::size_t> row = folder.placedByRow(holder);
    return row ? takenByRow(*row) : takenBy(folder.listedName(holder));
}

}  // namespace

std::vector<RowWarning> forecastFailures(const RenameJob& job, const platform::FolderListing& listing) {
    std::vector<RowWarning> warnings;
    const std::size_t count = std::min(job.SelectedNames.size(), job.NewNames.size());
    PlayedFolder folder(job, listing);
    for (std::size_t row = 0; row < count; ++row) {
        const std::string_view oldName = job.SelectedNames[row];
        const Text newName = newNameOf(job, row);
        const auto warn = [&](Text reason) { warnings.push_back({row, std::move(reason)}); };
        if (!isSoundNewName(job.NewNames[row], newName)) {
            warn(unsoundNameReason(job.NewNames[row]));
            continue;
        }
        const std::optional<PlayedFolder::Entry> source = folder.find(oldName);
        if (!source) {
            warn(Text(failureReason(platform::RenameOutcome::FileGone)));
            continue;
        }
        if (newName == oldName) continue;
        if (newName.size() > listing.longestName) {
            warn(longerThanTheVolumeTakes(listing.longestName));
            continue;
        }
        if (listing.refusesInvalidUtf8 && !platform::isValidUtf8(newName)) {
            warn(Text(NotUtf8OnThisVolume));
            continue;
        }
        if (listing.takesName && !listing.takesName(newName)) {
            warn(Text(UnsafeNameOnThisVolume));
            continue;
        }
        if (!listing.movesFolders && listing.folders[*source]) {
            warn(Text(UnsafeFolderRenameOnThisVolume));
            continue;
        }
        // Where lookups ignore case, the new name may find the entry itself.
        const std::optional<PlayedFolder::Entry> target = folder.find(newName);
        const bool sameEntry = target == source;
        if (target && !sameEntry) {
            warn(takenReason(folder, *target));
            continue;
        }
        // Another spelling of the same entry goes through a temporary name that begins with the
        // old one: the volume must take that as well.
        if (sameEntry && listing.takesName && !listing.takesName(oldName)) {
            warn(Text(UnsafeNameOnThisVolume));
            continue;
        }
        folder.move(*source, oldName, row, newName);
    }
    return warnings;
}

std::optional<std::size_t> markForecastFailures(RenameJob& job, platform::FileSystem& fileSystem) {
    if (walkRunning(job)) return std::nullopt;
    std::vector<RowWarning> warnings;
    if (!job.SelectedNames.empty()) {
        const platform::FolderHold folder(fileSystem, job.JobDirectory, job.JobFolder);
        if (folder.held()) {
            const auto detail = platform::ListingDetail::EntriesAndNameRules;
            warnings = forecastFailures(job, fileSystem.listFolder(job.JobDirectory, detail));
        } else {
            const Text reason(failureReason(unheldFolderOutcome(fileSystem, job)));
            for (std::size_t row = 0; row < job.SelectedNames.size(); ++row) warnings.push_back({row, reason});
        }
    }
    job.RenameTable.clearWarnings();
    for (RowWarning& warning : warnings) job.RenameTable.setWarning(warning.row, std::move(warning.reason));
    if (warnings.empty()) return std::nullopt;
    return warnings.front().row;
}

}  // namespace job
