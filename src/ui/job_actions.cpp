// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "ui/job_actions.h"

#include "ui/auto_number_dialog.h"
#include "ui/file_select_window.h"
#include "ui/main_window.h"

namespace ui {

// Reads from the job whether a walk runs at each call, so the same call greys the controls out as
// a walk begins and brings them back once it has ended.
void showJobActionsAvailability(const Ui& ui, platform::Window& window, JobActions actions) {
    const bool available = !job::walkRunning(ui.job);
    for (std::string_view control : actions) window.setEnabled(control, available);
}

void showJobActionsAvailability(Ui& ui) {
    if (!ui.mainWindow) return;
    showJobActionsAvailability(ui, *ui.mainWindow, main_window::JobActions);
    // A window that is not open gives null here and is skipped; one opened during a walk needs the
    // single-window overload.
    if (platform::Window* files = ui.runtime.openWindow(file_select_window::design(), ui.mainWindow)) {
        showJobActionsAvailability(ui, *files, file_select_window::JobActions);
    }
    if (platform::Window* numbering = ui.runtime.openWindow(auto_number_dialog::design(), ui.mainWindow)) {
        showJobActionsAvailability(ui, *numbering, auto_number_dialog::JobActions);
    }
}

}  // namespace ui
