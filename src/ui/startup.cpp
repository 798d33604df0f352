// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "ui/startup.h"

#include "ui/main_window.h"

namespace ui {

void runQuorvel(platform::WindowRuntime& runtime) {
    job::RenameJob job;
    job::initJob(job);
    runtime.atExit([&job] { job::releaseJob(job); });
    Ui ui{job, runtime};
    main_window::show(ui);
    runtime.runEventLoop();
    runtime.exit(0);
}

}  // namespace ui
