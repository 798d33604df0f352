// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// Many random jobs on a real folder, with handlers firing between files, must never lose,
// duplicate or alter a file, and every row must report what really happened to its file.
#include "support/random_jobs.h"

#include <gtest/gtest.h>

#include <iostream>

#include "support/temp_folder.h"

namespace {

TEST(RandomJobs, NeverLoseAFileAndEveryRowTellsTheTruth) {
    test_support::TempFolder root;
    const test_support::RandomJobsTally tally = test_support::runRandomJobs(root.path(), 40, 8);
    // Both outcomes must have been exercised plentifully for the checks to mean anything.
    EXPECT_GT(tally.renamed, 200);
    EXPECT_GT(tally.refused, 200);
    std::cout << tally.renamed << " renamed, " << tally.refused << " refused\n";
}

}  // namespace
