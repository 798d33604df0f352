// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <string_view>

namespace platform {

// What the windows say of a volume that keeps a question waiting, and of a question on its way.
// After a volume's name, and after the progress of a walk that the volume keeps waiting.
inline constexpr std::string_view NotAnsweringMark = "（无响应）";
// After a folder's name in the tree.
inline constexpr std::string_view FolderNotAnswering = "无响应";
// In place of a folder's subfolders, and of the file list, while they are read.
inline constexpr std::string_view Reading = "正在读取…";
inline constexpr std::string_view FolderStillReading = "无响应，正在等待…";
inline constexpr std::string_view ListStillReading = "无响应：所在的卷没有回答，正在等待";

}  // namespace platform
