// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <string>
#include <vector>

namespace bench {

// One program's starts, each in a fresh process: seconds from the fork to its first window
// exposed and painted, and its peak resident memory (VmHWM, KiB) then.
struct Starts {
    std::vector<double> seconds;
    std::vector<long> peakKiB;
};

struct StartupRun {
    std::string where;  // the display and the bus the programs started on
    Starts quorvel;     // the program's own start-up code
    Starts minimal;     // a QApplication and one QWidget shown
    // The same with one label of Chinese text, which loads the fonts as any window with text
    // must: for reading the gap, not judged.
    Starts minimalWithText;
};

constexpr int StartupRounds = 15;

// Starts `program` (this benchmark) again and again with --startup-child, taking turns between
// the start-ups, on an X server and a session bus of their own, both stopped before it returns.
// Off screen where no X server starts.
StartupRun measureStartup(const std::string& program);

void printStartup(const StartupRun& run);

// The process measureStartup starts: "quorvel", "minimal" or "minimal-text" as argv[2]. Prints
// "first-window NANOSECONDS PEAK-KIB" once its first window is exposed, and ends.
int runStartupChild(int argc, char** argv);

}  // namespace bench
