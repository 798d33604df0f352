// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <array>
#include <string_view>

#include "ui/ui.h"

namespace ui::file_select_window {

inline constexpr std::string_view DriveBox = "驱动器框1";
inline constexpr std::string_view DirectoryBox = "目录框1";
inline constexpr std::string_view FileList = "列表框1";
inline constexpr std::string_view SelectedCountLabel = "标签2";
inline constexpr std::string_view PatternBox = "组合框1";
inline constexpr std::string_view CustomPatternLabel = "标签1";
inline constexpr std::string_view CustomPatternBox = "编辑框1";
inline constexpr std::string_view AddPatternButton = "按钮4";
inline constexpr std::string_view SelectAllButton = "按钮3";
inline constexpr std::string_view OkButton = "按钮1";
inline constexpr std::string_view CancelButton = "按钮2";

// The controls that change the job, unavailable while a walk runs.
inline constexpr std::array<std::string_view, 2> JobActions{OkButton, CancelButton};

const platform::WindowDesign& design();
platform::Window& show(Ui& ui);

// Empties the file list and fills it with the scan of the directory for the chosen pattern.
void refillFileList(Ui& ui, platform::Window& window);

}  // namespace ui::file_select_window
