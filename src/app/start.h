// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include "platform/qt/font_preload.h"

class QApplication;

namespace app {

// The program's start-up on an application already made: names it to the desktop, gives it
// its icon, shows the main window and runs until the process ends; never returns.
void runQuorvel(QApplication& application);

// Makes the application (a QApplication, or a kind of it) and runs the program in it; the font
// configuration is read alongside the making.
template <typename Application>
void startQuorvel(int& argc, char** argv) {
    platform::qt::FontConfigurationPreload fonts;
    Application application(argc, argv);
    fonts.wait();
    runQuorvel(application);
}

}  // namespace app
