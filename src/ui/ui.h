// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include "job/rename_job.h"
#include "platform/window_runtime.h"

namespace ui {

using platform::Text;
using platform::TextList;

// What every window's handlers reach: the one job, the runtime, and the main window,
// which the other windows are shown under.
struct Ui {
    job::RenameJob& job;
    platform::WindowRuntime& runtime;
    platform::Window* mainWindow = nullptr;
};

}  // namespace ui
