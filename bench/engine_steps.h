// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <string>

#include "bare_loops.h"
#include "bench_support.h"

namespace platform {
class FileSystem;
}

namespace bench {

// One walk of the engine alone, renaming the files named from to toPrefix's numbered names;
// import and numbering happen before the clock starts.
double engineWalk(platform::FileSystem& fileSystem, const std::string& directory, const Names& from,
                  const std::string& toPrefix);

// The engine alone, with no window: the walk, scan, import and numbering of the files,
// which start and end under bNames.
void measureEngine(SizeRun& run, const std::string& directory, const Names& bNames, const Names& aNames);

}  // namespace bench
