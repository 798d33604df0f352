// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/rename_forecast.h"

#include <deque>
#include <optional>
#include <string_view>
#include <cstdint>
#include <functional>
#include <vector>

#include "job/number_text.h"
#include "job/rename_walk.h"
#include "platform/utf8.h"

namespace job {
namespace {

constexpr std::size_t NoRow = static_cast<std::size_t>(-1);

// The entries of the folder as the walk would meet them, found by name as the volume finds
// them: with ASCII letters folded where lookups ignore case. One entry per listed name, whose
// name changes as rows rename it. Names are found through an open-addressing table of hashes
// and entry numbers: a lookup reads neighbouring slots of one array and then the one name that
// matches, which keeps a folder of a million names fast and small.
class PlayedFolder {
public:
    struct Holder {
        std::string_view name;            // the name the entry has now
        std::size_t listed = NoRow;       // the listing's entry that holds the name
        std::size_t placedByRow = NoRow;  // the row whose rename gave it that name, if one did
    };
    using Entry = std::size_t;

    // Room for the listed names and one move per row: at most half the slots are ever taken or
    // gone, so that every probe ends at a free one, and soon.
    PlayedFolder(const platform::FolderListing& listing, std::size_t rows)
        : listing_(listing), ignoresCase_(listing.ignoresCase) {
        std::size_t capacity = 16;
        while (capacity < 2 * (listing.names.size() + rows)) capacity *= 2;
        slots_.resize(capacity);
        holders_.reserve(listing.names.size());
        for (std::size_t i = 0; i < listing.names.size(); ++i) {
            const std::string_view name = key(listing.names[i]);
            const std::uint64_t hash = hashOf(name);
            const std::size_t slot = probe(name, hash);
            if (slots_[slot].entry != Free) continue;  // one spelling of a name found twice
            holders_.push_back({name, i});
            slots_[slot] = {tagOf(hash), static_cast<std::uint32_t>(holders_.size() - 1)};
        }
    }

    // The entry the name finds, or none.
    std::optional<Entry> find(const Text& name) {
        const std::string_view wanted = lookupKey(name);
        const Slot& slot = slots_[probe(wanted, hashOf(wanted))];
        return slot.entry == Free ? std::nullopt : std::optional<Entry>(slot.entry);
    }
    const Holder& holder(Entry entry) const { return holders_[entry]; }

    void move(Entry entry, const Text& to, std::size_t row) {
        Holder& moved = holders_[entry];
        slots_[probe(moved.name, hashOf(moved.name))].entry = Gone;
        moved.name = key(placed_.emplace_back(to));
        moved.placedByRow = row;
        const std::uint64_t hash = hashOf(moved.name);
        slots_[probe(moved.name, hash, true)] = {tagOf(hash), static_cast<std::uint32_t>(entry)};
    }
    const Text& listedName(const Holder& holder) const { return listing_.names[holder.listed]; }

private:
    static constexpr std::uint32_t Free = UINT32_MAX;
    static constexpr std::uint32_t Gone = UINT32_MAX - 1;  // a slot freed by a move; probes go past it
    // The hash's low bits choose the first slot; its high bits stay in the slot, so that a probe
    // reads a name only where they match.
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t entry = Free;
    };
    static std::uint64_t hashOf(std::string_view name) { return std::hash<std::string_view>()(name); }
    static std::uint32_t tagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

    // The slot that holds the name, or else the free slot where it would go (or, to insert,
    // the first slot a move freed on the way).
    std::size_t probe(std::string_view name, std::uint64_t hash, bool toInsert = false) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (slot.entry == Free || (toInsert && slot.entry == Gone)) return at;
            if (slot.entry != Gone && slot.tag == tagOf(hash) && holders_[slot.entry].name == name) return at;
        }
    }

    Text fold(const Text& name) const {
        Text folded = name;
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return folded;
    }
    // A key that lives as long as the table: the name itself, or its folded spelling kept here.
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
    std::vector<Slot> slots_;
    std::vector<Holder> holders_;
    std::deque<Text> placed_;
    std::deque<Text> folded_;
    Text lookup_;
};

Text takenReason(const PlayedFolder& folder, const PlayedFolder::Holder& holder) {
    if (holder.placedByRow == NoRow) return "新文件名已被 " + folder.listedName(holder) + " 占用";
    return "与第 " + intToText(static_cast<std::int64_t>(holder.placedByRow + 1)) + " 行的新文件名相同";
}

}  // namespace

std::vector<RowWarning> forecastFailures(const RenameJob& job, const platform::FolderListing& listing) {
    std::vector<RowWarning> warnings;
    const std::size_t count = std::min(job.SelectedNames.size(), job.NewNames.size());
    PlayedFolder folder(listing, count);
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
        if (!listing.movesFolders && listing.folders[folder.holder(*source).listed]) {
            warn("本卷不能安全地给文件夹改名");
            continue;
        }
        // Where lookups ignore case, the new name may find the entry itself.
        const std::optional<PlayedFolder::Entry> target = folder.find(newName);
        const bool sameEntry = target == source;
        if (target && !sameEntry) {
            warn(takenReason(folder, folder.holder(*target)));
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
    if (!job.SelectedNames.empty()) {
        const auto detail = platform::ListingDetail::EntriesAndNameRules;
        warnings = forecastFailures(job, fileSystem.listFolder(job.JobDirectory, detail));
    }
    job.RenameTable.clearWarnings();
    for (RowWarning& warning : warnings) job.RenameTable.setWarning(warning.row, std::move(warning.reason));
    if (warnings.empty()) return std::nullopt;
    return warnings.front().row;
}

}  // namespace job
