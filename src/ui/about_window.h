// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <string_view>

#include "ui/ui.h"

namespace ui::about_window {

// Gives the names that tie the design's controls to their handlers; they need to differ only
// within one window, as other windows use 标签1 too.
inline constexpr std::string_view LogoLabel = "标签1";
inline constexpr std::string_view ProductLabel = "标签2";
inline constexpr std::string_view ContactLabel = "标签3";
inline constexpr std::string_view CreditLabel = "标签4";
inline constexpr std::string_view OkLabel = "标签5";

const platform::WindowDesign& design();
platform::Window& show(Ui& ui);

}  // namespace ui::about_window
