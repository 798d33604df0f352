// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <string>

#include "bare_loops.h"
#include "bench_support.h"

namespace platform::qt {
class QtRuntime;
}

namespace bench {

// The same work through the real Qt binding, with Quorvel's windows shown: the walk with
// the table on screen, imports into the shown table, and the file-selection window's
// refill, select all and import. The files start and end under bNames.
// The file list's refill alone, from the choice of "*.*" until it can be scrolled to its last
// name, against a bare readdir loop: a folder of names, in the order of the user's language.
Timing measureRefill(platform::qt::QtRuntime& runtime, const std::string& directory, const Names& names);

void measureWindows(SizeRun& run, platform::qt::QtRuntime& runtime, const std::string& directory,
                    const Names& bNames, const Names& aNames);

}  // namespace bench
