// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>

#include "platform/posix/heap.h"
#include "platform/qt/qt_runtime.h"
#include "ui/startup.h"

namespace {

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
    QApplication application(argc, argv);
    application.setDesktopFileName("org.quorvel.Quorvel");
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) icon.addFile(QString(":/quorvel/quorvel-%1.png").arg(size));
    application.setWindowIcon(icon);
    platform::qt::QtRuntime runtime(application);
    ui::runQuorvel(runtime);
}
