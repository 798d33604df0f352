// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bench_support.h"

namespace platform::qt {
class QtRuntime;
}

namespace bench {

// The file-selection window opened among this many mounts; the bare side reads the mount
// table once.
struct MountsRun {
    std::size_t mounts = 0;
    Timing opening;
};

// Opens the file-selection window among 0, 1,000 and 3,000 tmpfs mounts, as machines with
// containers and snaps have, made in a mount namespace of the benchmark's own. Empty, with the
// reason in `skipped`, where it cannot mount. Leaves the benchmark in that namespace.
std::vector<MountsRun> measureOpeningAmongMounts(platform::qt::QtRuntime& runtime, std::string& skipped);

}  // namespace bench
