// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstddef>
#include <functional>

#include "platform/name_list.h"

namespace platform {

// How many threads share the ordering of this many names: one for the small lists, where
// starting a thread costs more than it saves; for the large ones the machine's cores, at most
// four, so that a refill of a huge folder takes little longer than reading it.
std::size_t threadsFor(std::size_t names);

// Runs work(0) … work(parts - 1), each on a thread of its own (the caller's among them), and
// returns when all have.
void onThreads(std::size_t parts, const std::function<void(std::size_t part)>& work);

// Runs work(bucket) for every bucket in [first, last], shared among `threads`: the largest
// buckets first, each to the thread with the least to do so far.
void onThreadsLargestFirst(std::size_t threads, std::size_t first, std::size_t last,
                           const std::function<std::size_t(std::size_t bucket)>& sizeOf,
                           const std::function<void(std::size_t bucket)>& work);

// The part of [0, count) that part `part` of `parts` takes.
struct Share {
    std::size_t begin, end;
};
Share shareOf(std::size_t count, std::size_t part, std::size_t parts);

// The names that fill(share, names) lists for each share of [0, count), on threads, joined in
// the order of the shares onto the first share's list.
NameList joinedShares(std::size_t count, const std::function<void(Share, NameList&)>& fill);

}  // namespace platform
