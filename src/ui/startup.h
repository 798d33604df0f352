// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include "platform/window_runtime.h"

namespace ui {

// Creates the job, shows the main window and runs until the process ends with code 0;
// never returns.
void runQuorvel(platform::WindowRuntime& runtime);

}  // namespace ui
