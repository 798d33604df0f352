// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <array>
#include <string_view>

#include "ui/ui.h"

namespace ui::auto_number_dialog {

inline constexpr std::string_view RuleGroup = "分组框1";
inline constexpr std::string_view PrefixLabel = "标签1";
inline constexpr std::string_view PrefixBox = "编辑框1";
inline constexpr std::string_view StartNumberLabel = "标签2";
inline constexpr std::string_view StartNumberBox = "编辑框2";
inline constexpr std::string_view IncrementLabel = "标签5";
inline constexpr std::string_view IncrementBox = "编辑框3";
inline constexpr std::string_view OkButton = "按钮1";
inline constexpr std::string_view CancelButton = "按钮2";

// The controls that change the job, unavailable while a walk runs.
inline constexpr std::array<std::string_view, 1> JobActions{OkButton};

const platform::WindowDesign& design();
platform::Window& show(Ui& ui);

}  // namespace ui::auto_number_dialog
