// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <string>

namespace test_support {

struct RandomJobsTally {
    int renamed = 0;
    int refused = 0;
};

// The property that no job may break, on whatever volume root lies: for each seed, a fresh
// folder inside root gets random files (repeated and case-only differing names, names that
// are not UTF-8), then `rounds` random jobs run on it, with handlers between files that
// clear the table, cancel the selection, number again, import again, start a nested walk or stop
// the walk: the walk must rename exactly what the table showed when it began, and every row it
// reached must tell the truth.
// After every rename the folder's listing must have changed exactly as its flag says (and
// not at all on a refusal), and after every job every file must still be there, once, with
// its content. Failures are reported as gtest failures; the tally tells how many renames
// each outcome had, so that a caller can see that both were exercised. Without
// namesNotUtf8 no such name is made in the folder (smbnetfs resets its connection on one, and
// every call then fails for seconds); the walk is still given such new names.
RandomJobsTally runRandomJobs(const std::string& root, unsigned seeds, int rounds, bool namesNotUtf8 = true);

}  // namespace test_support
