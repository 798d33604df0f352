// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/failure_reasons.h"

#include <cstdint>

#include "job/number_text.h"

namespace job {

using platform::Text;

// Words the reasons for a failed rename for the user: fixed ones are views of literals, which need
// no owner, and those that hold a number or a name are built as new text.
Text longerThanTheVolumeTakes(std::size_t longestName) {
    return "新文件名超过本卷允许的 " + intToText(static_cast<std::int64_t>(longestName)) + " 字节";
}

Text takenBy(std::string_view listedName) { return "新文件名已被 " + Text(listedName) + " 占用"; }

// Rows count from 0 in the code and from 1 for the user: row 0 reads as 第 1 行.
Text takenByRow(std::size_t row) { return "与第 " + intToText(static_cast<std::int64_t>(row + 1)) + " 行的新文件名相同"; }

// The switch has no default, so that a compiler can warn of an outcome added without its words.
std::string_view failureReason(platform::RenameOutcome outcome) {
    using platform::RenameOutcome;
    switch (outcome) {
        case RenameOutcome::Renamed: return {};
        case RenameOutcome::NameTaken: return "新文件名已被占用";
        case RenameOutcome::FileGone: return "原文件已不在文件夹中";
        case RenameOutcome::NoPermission: return "没有在此文件夹中改名的权限";
        case RenameOutcome::NameTooLong: return "新文件名超过本卷允许的长度";
        case RenameOutcome::NameRefused: return "本卷不接受这个文件名";
        case RenameOutcome::ReadOnlyVolume: return "所在的卷是只读的";
        case RenameOutcome::VolumeFull: return "所在的卷已满";
        case RenameOutcome::NotAnswering: return "所在的卷没有回答";
        case RenameOutcome::FolderChanged: return "此路径上挂载或卸载了卷，已不是列表所示的文件夹";
        case RenameOutcome::Refused: return "系统拒绝了改名";
    }
    // Reached only by a value outside the enumerators.
    return "系统拒绝了改名";
}

}  // namespace job
