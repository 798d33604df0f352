// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/rename_forecast.h"

#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "job/number_text.h"
#include "job/rename_walk.h"
#include "platform/utf8.h"

namespace job {
namespace {

constexpr std::size_t NoRow = static_cast<std::size_t>(-1);

// The entries of the folder as the walk would meet them, found by name as the volume finds
// them: with ASCII letters folded where lookups ignore case. Names are looked up as views into
// the listing and into the new names that rows give, so that each name is copied at most once.
class PlayedFolder {
public:
    struct Holder {
        std::size_t listed = NoRow;       // the listing's entry that holds the name
        std::size_t placedByRow = NoRow;  // or the row whose rename gave it
    };

    explicit PlayedFolder(const platform::FolderListing& listing)
        : listing_(listing), ignoresCase_(listing.ignoresCase) {
        entries_.reserve(listing.names.size());
        for (std::size_t i = 0; i < listing.names.size(); ++i) entries_.emplace(key(listing.names[i]), Holder{i});
    }

    using Entry = std::unordered_map<std::string_view, Holder>::iterator;

    // The entry the name finds, or none.
    std::optional<Entry> find(const Text& name) {
        const Entry found = entries_.find(lookupKey(name));
        return found == entries_.end() ? std::nullopt : std::optional<Entry>(found);
    }
    void move(Entry from, const Text& to, std::size_t row) {
        // The entry's node moves to its new name: no allocation per rename played.
        auto entry = entries_.extract(from);
        entry.key() = key(placed_.emplace_back(to));
        entry.mapped() = Holder{NoRow, row};
        entries_.insert(std::move(entry));
    }
    const Text& listedName(const Holder& holder) const { return listing_.names[holder.listed]; }

private:
    Text fold(const Text& name) const {
        Text folded = name;
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return folded;
    }
    // A key that lives as long as the map: the name itself, or its folded spelling kept here.
    std::string_view key(const Text& name) {
        return ignoresCase_ ? std::string_view(folded_.emplace_back(fold(name))) : std::string_view(name);
    }
    std::string_view lookupKey(const Text& name) {
        if (!ignoresCase_) return name;
        lookup_ = fold(name);
        return lookup_;
    }

    const platform::FolderListing& listing_;
    bool ignoresCase_;
    std::deque<Text> placed_;
    std::deque<Text> folded_;
    Text lookup_;
    std::unordered_map<std::string_view, Holder> entries_;
};

Text takenReason(const PlayedFolder& folder, const PlayedFolder::Holder& holder) {
    if (holder.placedByRow == NoRow) return "新文件名已被 " + folder.listedName(holder) + " 占用";
    return "与第 " + intToText(static_cast<std::int64_t>(holder.placedByRow + 1)) + " 行的新文件名相同";
}

}  // namespace

std::vector<RowWarning> forecastFailures(const RenameJob& job, const platform::FolderListing& listing) {
    std::vector<RowWarning> warnings;
    PlayedFolder folder(listing);
    const std::size_t count = std::min(job.SelectedNames.size(), job.NewNames.size());
    for (std::size_t row = 0; row < count; ++row) {
        const Text& oldName = job.SelectedNames[row];
        const Text newName = job.NewNames[row] + job.RenameTable.cell(row, ColExtension);
        const auto warn = [&](Text reason) { warnings.push_back({row, std::move(reason)}); };
        if (!isSoundNewName(job.NewNames[row], newName)) {
            warn(job.NewNames[row].empty() ? "新文件名为空" : "新文件名含有 / 或空字符");
            continue;
        }
        const std::optional<PlayedFolder::Entry> source = folder.find(oldName);
        if (!source) {
            warn("原文件已不在文件夹中");
            continue;
        }
        if (newName == oldName) continue;
        if (newName.size() > listing.longestName) {
            warn("新文件名超过本卷允许的 " + intToText(static_cast<std::int64_t>(listing.longestName)) + " 字节");
            continue;
        }
        if (listing.refusesInvalidUtf8 && !platform::isValidUtf8(newName)) {
            warn("本卷不接受非 UTF-8 编码的文件名");
            continue;
        }
        if (listing.takesName && !listing.takesName(newName)) {
            warn("本卷不能安全地接受这个文件名");
            continue;
        }
        if (!listing.movesFolders && (*source)->second.listed != NoRow && listing.folders[(*source)->second.listed]) {
            warn("本卷不能安全地给文件夹改名");
            continue;
        }
        // Where lookups ignore case, the new name may find the entry itself.
        const std::optional<PlayedFolder::Entry> target = folder.find(newName);
        const bool sameEntry = target == source;
        if (target && !sameEntry) {
            warn(takenReason(folder, (*target)->second));
            continue;
        }
        // Another spelling of the same entry goes through a temporary name that begins with the
        // old one: the volume must take that as well.
        if (sameEntry && listing.takesName && !listing.takesName(oldName)) {
            warn("本卷不能安全地接受这个文件名");
            continue;
        }
        folder.move(*source, newName, row);
    }
    return warnings;
}

std::optional<std::size_t> markForecastFailures(RenameJob& job, platform::FileSystem& fileSystem) {
    if (walkRunning(job)) return std::nullopt;
    std::vector<RowWarning> warnings;
    if (!job.SelectedNames.empty()) warnings = forecastFailures(job, fileSystem.listFolder(job.JobDirectory, platform::ListingDetail::EntriesAndNameRules));
    job.RenameTable.clearWarnings();
    for (RowWarning& warning : warnings) job.RenameTable.setWarning(warning.row, std::move(warning.reason));
    if (warnings.empty()) return std::nullopt;
    return warnings.front().row;
}

}  // namespace job
