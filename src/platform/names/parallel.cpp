// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/names/parallel.h"

#include <algorithm>
#include <numeric>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {
namespace {

// Spreads work on many names over a few threads and joins what they list. threadsFor settles how
// many threads, shareOf cuts the range into adjoining parts, and onThreads runs one call for each
// part and waits for them. joinedShares gives each part a list of its own, and
// onThreadsLargestFirst deals out the buckets before any thread starts, so neither needs a lock.
constexpr std::size_t NamesForASecondThread = 32'768;
constexpr std::size_t MostThreads = 4;

}  // namespace

std::size_t threadsFor(std::size_t names) {
    if (names < NamesForASecondThread) return 1;
    // hardware_concurrency may give 0 where the number of cores is unknown; that counts as one.
    const std::size_t cores = std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
    // With four cores or more, 32,768 names get 2 threads, 65,536 get 3, and 98,304 or more get 4.
    return std::min({cores, MostThreads, names / NamesForASecondThread + 1});
}

void onThreads(std::size_t parts, const std::function<void(std::size_t part)>& work) {
    // A jthread joins when destroyed, so leaving this function waits for the others. An exception
    // that escapes work on one of them ends the program.
    std::vector<std::jthread> others;
    others.reserve(parts > 0 ? parts - 1 : 0);
    std::size_t part = 1;
    try {
        // part is declared outside the loop so that the handler goes on with the very part whose
        // thread did not start.
        for (; part < parts; ++part) others.emplace_back(work, part);
    } catch (const std::system_error&) {
        // No thread to be had: the parts left are done here.
        for (; part < parts; ++part) work(part);
    }
    if (parts > 0) work(0);
}

Share shareOf(std::size_t count, std::size_t part, std::size_t parts) {
    // Multiplying before dividing makes each share end where the next begins: 10 names in 3 parts
    // give 0 to 3, 3 to 6 and 6 to 10. parts must not be 0.
    return {count * part / parts, count * (part + 1) / parts};
}

NameList joinedShares(std::size_t count, const std::function<void(Share, NameList&)>& fill) {
    const std::size_t threads = threadsFor(count);
    std::vector<NameList> shares(threads);
    onThreads(threads, [&](std::size_t part) { fill(shareOf(count, part, threads), shares[part]); });
    if (threads > 1) {
        std::size_t names = 0, bytes = 0;
        for (const NameList& share : shares) {
            names += share.size();
            bytes += share.byteCount();
        }
        // Onto the first share: where it made room for all, only the others are copied.
        NameList& joined = shares[0];
        joined.reserve(names, bytes);
        for (std::size_t part = 1; part < threads; ++part) joined.append(shares[part]);
        // joined is a reference, so a plain return would copy the whole list.
        return std::move(joined);
    }
    return std::move(shares[0]);
}

void onThreadsLargestFirst(std::size_t threads, std::size_t first, std::size_t last,
                           const std::function<std::size_t(std::size_t bucket)>& sizeOf,
                           const std::function<void(std::size_t bucket)>& work) {
    std::vector<std::size_t> buckets(last + 1 - first);
    std::iota(buckets.begin(), buckets.end(), first);
    std::sort(buckets.begin(), buckets.end(), [&](std::size_t a, std::size_t b) { return sizeOf(a) > sizeOf(b); });
    std::vector<std::vector<std::size_t>> bucketsOf(threads);
    std::vector<std::size_t> load(threads);
    for (const std::size_t bucket : buckets) {
        // The first of equally loaded threads wins. Sizes 5, 4, 3, 3 on two threads go to the
        // first, second, second and first, for loads of 8 and 7. threads must be at least 1, or
        // there is no load to pick.
        const auto least = static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
        bucketsOf[least].push_back(bucket);
        load[least] += sizeOf(bucket);
    }
    onThreads(threads, [&](std::size_t part) {
        for (const std::size_t bucket : bucketsOf[part]) work(bucket);
    });
}

}  // namespace platform
