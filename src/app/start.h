// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

class QApplication;

namespace app {

// The program's start-up on an application already made: names it to the desktop, gives it
// its icon, shows the main window and runs until the process ends; never returns.
void runQuorvel(QApplication& application);

}  // namespace app
