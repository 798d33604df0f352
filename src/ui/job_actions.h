// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <span>
#include <string_view>

#include "ui/ui.h"

namespace ui {

// The controls of one window whose handlers change the job.
using JobActions = std::span<const std::string_view>;

// While a walk runs, the controls that would change what it reads are unavailable, and look
// so; afterwards they are available again. For one window as it opens:
void showJobActionsAvailability(const Ui& ui, platform::Window& window, JobActions actions);
// For every open window:
void showJobActionsAvailability(Ui& ui);

}  // namespace ui
