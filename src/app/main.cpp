// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/start.h"
#include "platform/posix/heap.h"

namespace {

// Starts the program only where the environment names a display: one non-empty variable of the
// three is enough, and one set to an empty string counts as unset. Otherwise main writes a message
// to stderr and returns 1 before startQuorvel makes the application.
bool displayAvailable() {
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (!displayAvailable()) {
        std::fputs("Quorvel is a desktop program and found no display to open its window on.\n"
                   "Start it from a graphical desktop session (X11 or Wayland).\n",
                   stderr);
        return 1;
    }
    platform::posix::returnLargeBlocksWhenFreed();
    app::startQuorvel<QApplication>(argc, argv);
}
