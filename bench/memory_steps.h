// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// The whole program's peak resident memory after each step of one job, in KiB.
struct MemoryRun {
    std::size_t files = 0;
    std::vector<std::pair<std::string, long>> peakAfter;
};

// Runs one whole job of that many files in a process of its own, as a person would: the main
// window, the file list's refill, select all, the import, the numbering and the rename walk.
MemoryRun measureMemory(const std::string& program, std::size_t files);

// The process measureMemory starts on a folder of that many files that it made: prints one line
// per step, "step peak-KiB".
int runMemoryJob(int argc, char** argv, std::size_t files, const std::string& folder);

}  // namespace bench
