// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bench_support.h"

namespace bench {

// The engine's rename walk on a freshly mounted volume, against a bare loop of plain rename(2)
// on the same volume: what a walk costs there beyond the renames themselves.
struct VolumeRun {
    std::string step;
    std::string skipped;  // why it could not run here; empty when it ran
    bool lacksNoReplace = false;  // the engine claims each new name with a placeholder there
    int rounds = 0;
    Timing walk;
};

// A FUSE volume takes seconds per walk of 10,000 files: fewer rounds there.
constexpr int FuseVolumeRounds = 2;

// exfat-fuse and a loop-mounted ext4; a volume this machine cannot mount is skipped with the reason.
std::vector<VolumeRun> measureVolumes(std::size_t files);

}  // namespace bench
