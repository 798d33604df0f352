// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <array>
#include <string_view>

#include "ui/ui.h"

namespace ui::main_window {

inline constexpr std::string_view ChooseFilesButton = "按钮1";
inline constexpr std::string_view RenameButton = "按钮2";
inline constexpr std::string_view AutoNumberButton = "按钮3";
inline constexpr std::string_view ClearButton = "按钮4";
inline constexpr std::string_view AboutButton = "按钮5";
inline constexpr std::string_view ExitButton = "按钮6";
inline constexpr std::string_view WelcomeLabel = "标签2";
inline constexpr std::string_view RenameList = "超级列表框1";
inline constexpr std::string_view StatusLabel = "标签1";

inline constexpr std::string_view ClearFinished = "清空处理结束";

// The controls that change the job, unavailable while a walk runs.
inline constexpr std::array<std::string_view, 2> JobActions{RenameButton, ClearButton};

const platform::WindowDesign& design();

// Shows the main window with the job's table and status line; it becomes ui.mainWindow.
platform::Window& show(Ui& ui);

// Renames every chosen file, handling the windows' events as it goes and showing its progress;
// meanwhile the actions that change the job are unavailable, and Esc stops it.
void renameChosenFiles(Ui& ui);

// Ctrl+Z: renames the files of the last walk back while the table shows it, as a walk does.
void undoLastRename(Ui& ui);

// Marks the rows whose rename would fail now, with why, and scrolls the first into view.
void showForecast(Ui& ui);

// Deletes the rows only when there are more than one, and never while a walk runs.
void clear(job::RenameJob& job);

}  // namespace ui::main_window
