// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <stdlib.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

namespace bench {

using Clock = std::chrono::steady_clock;

// The process's peak resident memory so far (VmHWM), in KiB; -1 where it cannot be read.
inline long peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    constexpr std::string_view field = "VmHWM:";
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field)) return std::stol(line.substr(field.size()));
    }
    return -1;
}

// Seconds taken by one call of work.
template <typename Work>
double timeOnce(Work&& work) {
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Keeps the fastest of several rounds: the one least disturbed by the rest of the machine.
struct Best {
    double seconds = std::numeric_limits<double>::infinity();
    void add(double round) {
        if (round < seconds) seconds = round;
    }
};

// One step measured in Quorvel and in the bare loop that does the same work.
struct Timing {
    Best quorvel;
    Best bare;
    double ratio() const { return quorvel.seconds / bare.seconds; }
    bool measured() const { return quorvel.seconds < std::numeric_limits<double>::infinity(); }
};

// Everything measured at one number of files.
struct SizeRun {
    std::size_t files = 0;
    // The engine alone.
    Timing walk, scan, numbering;
    // Against numbering plus one listing; against the walk it takes back.
    Timing forecast, undo;
    // Through the Qt binding, with the windows shown.
    Timing windowWalk, tableImport, refill, selectAll, chosenImport;
    // The file list of folders of other names: ASCII names, and Chinese names (up to
    // ChineseFiles), in the collation's order.
    Timing asciiRefill, chineseRefill;
};
constexpr std::size_t ChineseFiles = 100'000;

constexpr int RenameRounds = 6;  // even, so both sides rename in both directions equally
constexpr int QuickRounds = 7;
constexpr std::size_t Million = 1'000'000;
// A million files take seconds a step: fewer rounds there.
inline int renameRoundsFor(std::size_t files) { return files >= Million ? 4 : RenameRounds; }
inline int quickRoundsFor(std::size_t files) { return files >= Million ? 3 : QuickRounds; }

// Each round function keeps its data only until it returns, so neither side runs with the
// other's allocations still alive; the side going first alternates.
template <typename QuorvelRound, typename BareRound>
Timing alternate(QuorvelRound quorvelRound, BareRound bareRound, int rounds = QuickRounds) {
    Timing timing;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            timing.quorvel.add(quorvelRound());
            timing.bare.add(bareRound());
        } else {
            timing.bare.add(bareRound());
            timing.quorvel.add(quorvelRound());
        }
    }
    return timing;
}

// A fresh folder in the system's temporary directory, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            throw std::system_error(errno, std::generic_category(), "mkdtemp");
        }
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace bench
