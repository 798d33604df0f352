// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstddef>
#include <string_view>

#include "platform/file_system.h"
#include "platform/text.h"

namespace job {

// Why a rename failed, in the words a row's tooltip shows; empty for one that succeeded.
std::string_view failureReason(platform::RenameOutcome outcome);

// Why a new name is not asked of the volume at all.
inline constexpr std::string_view EmptyNewName = "新文件名为空";
inline constexpr std::string_view NewNameLeavesTheFolder = "新文件名含有 / 或空字符";

// What a mark foresees of the job's volume.
inline constexpr std::string_view NotUtf8OnThisVolume = "本卷不接受非 UTF-8 编码的文件名";
inline constexpr std::string_view UnsafeNameOnThisVolume = "本卷不能安全地接受这个文件名";
inline constexpr std::string_view UnsafeFolderRenameOnThisVolume = "本卷不能安全地给文件夹改名";
platform::Text longerThanTheVolumeTakes(std::size_t longestName);
// The new name is another entry's, one the folder lists or one that an earlier row (counted
// from 0) gives.
platform::Text takenBy(std::string_view listedName);
platform::Text takenByRow(std::size_t row);

// Why an undo could not put a file back.
inline constexpr std::string_view OldNameTaken = "原文件名已被占用";
inline constexpr std::string_view NotTheWalksFile = "此文件名下已不是改名时的那个文件";

}  // namespace job
