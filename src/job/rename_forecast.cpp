// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/rename_forecast.h"

#include <unordered_map>

#include "job/number_text.h"
#include "job/rename_walk.h"

namespace job {
namespace {

constexpr std::size_t NoRow = static_cast<std::size_t>(-1);

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

// The entries of the folder as the walk would meet them, found by name as the volume finds
// them: with ASCII letters folded where lookups ignore case.
class PlayedFolder {
public:
    struct Holder {
        Text name;
        std::size_t placedByRow = NoRow;
    };

    PlayedFolder(const platform::FolderListing& listing) : ignoresCase_(listing.ignoresCase) {
        entries_.reserve(listing.names.size());
        for (const Text& name : listing.names) entries_.emplace(key(name), Holder{name});
    }

    const Holder* find(const Text& name) const {
        const auto found = entries_.find(key(name));
        return found == entries_.end() ? nullptr : &found->second;
    }
    void move(const Text& from, const Text& to, std::size_t row) {
        entries_.erase(key(from));
        entries_.insert_or_assign(key(to), Holder{to, row});
    }
    bool sameName(const Text& left, const Text& right) const { return key(left) == key(right); }

private:
    Text key(const Text& name) const {
        if (!ignoresCase_) return name;
        Text folded = name;
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return folded;
    }

    bool ignoresCase_;
    std::unordered_map<Text, Holder> entries_;
};

Text takenReason(const PlayedFolder::Holder& holder) {
    if (holder.placedByRow == NoRow) return "新文件名已被 " + holder.name + " 占用";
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
        const PlayedFolder::Holder* source = folder.find(oldName);
        if (!source) {
            warn("原文件已不在文件夹中");
            continue;
        }
        if (newName == oldName) continue;
        if (newName.size() > listing.longestName) {
            warn("新文件名超过本卷允许的 " + intToText(static_cast<std::int64_t>(listing.longestName)) + " 字节");
            continue;
        }
        if (listing.refusesInvalidUtf8 && !isValidUtf8(newName)) {
            warn("本卷不接受非 UTF-8 编码的文件名");
            continue;
        }
        const PlayedFolder::Holder* target = folder.find(newName);
        if (target && !folder.sameName(newName, oldName)) {
            warn(takenReason(*target));
            continue;
        }
        folder.move(oldName, newName, row);
    }
    return warnings;
}

std::optional<std::size_t> markForecastFailures(RenameJob& job, platform::FileSystem& fileSystem) {
    if (walkRunning(job)) return std::nullopt;
    std::vector<RowWarning> warnings;
    if (!job.SelectedNames.empty()) warnings = forecastFailures(job, fileSystem.listFolder(job.JobDirectory));
    job.RenameTable.clearWarnings();
    for (RowWarning& warning : warnings) job.RenameTable.setWarning(warning.row, std::move(warning.reason));
    if (warnings.empty()) return std::nullopt;
    return warnings.front().row;
}

}  // namespace job
