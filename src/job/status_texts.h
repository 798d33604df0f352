// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <string_view>

#include "platform/volume_texts.h"

namespace job {

inline constexpr std::string_view ChosenCountPrefix = "共选择 ";
inline constexpr std::string_view ChosenCountSuffix = " 个文件";
inline constexpr std::string_view RenameFinished = "改名处理结束,请查看!";
inline constexpr std::string_view RenameSucceeded = "改名成功";
inline constexpr std::string_view RenameFailed = "改名失败";
inline constexpr std::string_view RenameInProgress = "正在改名 ";
inline constexpr std::string_view UndoInProgress = "正在撤销 ";
inline constexpr std::string_view UndoFinished = "撤销改名结束,请查看!";
inline constexpr std::string_view UndoFailed = "撤销失败";
// After the progress of a walk that a volume keeps waiting.
inline constexpr std::string_view VolumeNotAnswering = platform::NotAnsweringMark;

}  // namespace job
