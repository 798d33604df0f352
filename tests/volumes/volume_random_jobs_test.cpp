// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// The property that random jobs never lose a file and every row tells the truth, on each
// kind of volume.
#include <gtest/gtest.h>

#include <iostream>

#include "on_volume.h"
#include "support/random_jobs.h"

namespace volumes {
namespace {

using VolumeRandomJobs = OnVolume;

// Each FUSE request is a round trip to a driver process, and a share's goes to its server too:
// fewer seeds there keep the whole matrix within a few minutes.
unsigned seedsOn(VolumeKind kind) {
    switch (kind) {
        case VolumeKind::Sshfs:
        case VolumeKind::Smbnetfs:
        case VolumeKind::GvfsSmb:
        case VolumeKind::GvfsSftp:
        case VolumeKind::KioFuseSmb: return 16;
        case VolumeKind::Fat32:
        case VolumeKind::Exfat:
        case VolumeKind::Ntfs:
        case VolumeKind::VfatStandIn: return 24;
        default: return 40;
    }
}

TEST_P(VolumeRandomJobs, NeverLoseAFileAndEveryRowTellsTheTruth) {
    const unsigned seeds = seedsOn(GetParam());
    const bool namesNotUtf8 = GetParam() != VolumeKind::Smbnetfs;
    const test_support::RandomJobsTally tally = test_support::runRandomJobs(folder->path(), seeds, 8, namesNotUtf8);
    EXPECT_GT(tally.renamed, static_cast<int>(4 * seeds));
    EXPECT_GT(tally.refused, static_cast<int>(4 * seeds));
    std::cout << volume->name() << ": " << tally.renamed << " renamed, " << tally.refused << " refused\n";
}

QUORVEL_ON_EVERY_VOLUME(VolumeRandomJobs);

}  // namespace
}  // namespace volumes
