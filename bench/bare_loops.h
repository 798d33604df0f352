// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

// The same work as Quorvel's steps, written plainly with system calls and the standard
// library: what each step is compared against.

#include <cstddef>
#include <string>
#include <vector>

#include "bench_support.h"

namespace bench {

using Names = std::vector<std::string>;

void require(bool condition, const char* what);

// The new names applyNumbering gives for the rule {prefix, "00001", "1"}.
Names numberedNames(const std::string& prefix, std::size_t count);
Names withExtension(Names names);
// Names of ASCII that are not of one stem, one number and one tail: "Holiday 2024-Zoo17.jpg" ….
Names asciiNames(std::size_t count);
// Chinese names: "旅行照片12.jpg" ….
Names chineseNames(std::size_t count);
Names pathsIn(const std::string& directory, const Names& names);
void createFiles(const Names& paths);

// Seconds taken to rename every old path to its new path.
double bareRenames(const Names& oldPaths, const Names& newPaths);
// The same with plain rename(2), which every volume has, also those without RENAME_NOREPLACE.
double barePlainRenames(const Names& oldPaths, const Names& newPaths);

// Files start under the "B" names. Each round the two sides take turns: one renames every
// file to the other name set, the other renames them back; the side going first alternates.
// quorvelWalk(from, toPrefix) renames the files named from to toPrefix's numbered names.
template <typename QuorvelWalk>
Timing alternateWalks(const std::string& directory, const Names& bNames, const Names& aNames,
                      QuorvelWalk quorvelWalk, double (*bareWalk)(const Names&, const Names&) = bareRenames,
                      int rounds = RenameRounds) {
    const Names bPaths = pathsIn(directory, bNames);
    const Names aPaths = pathsIn(directory, aNames);
    Timing timing;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            timing.quorvel.add(quorvelWalk(bNames, "A"));
            timing.bare.add(bareWalk(aPaths, bPaths));
        } else {
            timing.bare.add(bareWalk(bPaths, aPaths));
            timing.quorvel.add(quorvelWalk(aNames, "B"));
        }
    }
    return timing;
}

// Every entry name of the directory but "." and "..", in the order read.
Names bareListing(const std::string& directory);

// What an import has to do at the least: copy the chosen names out of the list.
Names bareChosenNames(const Names& listed, const std::vector<bool>& chosen);

// What selecting every item has to give: the index of each.
std::vector<std::size_t> bareSelectAll(std::size_t items);

}  // namespace bench
