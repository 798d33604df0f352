// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/names/key_sort.h"

#include "platform/names/parallel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>
#include <utility>

namespace platform {
namespace {

// Each entry holds eight bytes of its key, from the depth at which they were last read, so
// that the partitions compare words in the entries instead of chasing every key in memory.
struct SortEntry {
    std::uint64_t cached;
    const unsigned char* key;
    std::uint32_t length;
    std::uint32_t index;
};

constexpr std::size_t CachedBytes = sizeof(std::uint64_t);

// The keys lie in memory in the order the names came, not in the order of the entries: asking
// for the key some entries ahead lets the memory fetch several at once.
constexpr std::size_t FetchAhead = 16;

void cacheFrom(SortEntry* first, SortEntry* last, std::size_t depth) {
    for (SortEntry* entry = first; entry < last; ++entry) {
        if (last - entry > static_cast<std::ptrdiff_t>(FetchAhead)) __builtin_prefetch(entry[FetchAhead].key + depth);
        std::uint64_t word = 0;
        for (std::size_t at = depth; at < depth + CachedBytes; ++at) {
            word = word << 8 | (at < entry->length ? entry->key[at] : 0u);
        }
        entry->cached = word;
    }
}

// The key's byte at depth, or -1 past its end; depth lies in the cached bytes from cachedFrom.
int byteAt(const SortEntry& entry, std::size_t depth, std::size_t cachedFrom) {
    if (depth >= entry.length) return -1;
    return static_cast<int>((entry.cached >> (8 * (CachedBytes - 1 - (depth - cachedFrom)))) & 0xff);
}

// How many bytes from depth on, within the cached ones, every key of the range has alike.
std::size_t sharedBytes(const SortEntry* first, const SortEntry* last, std::size_t depth, std::size_t cachedFrom) {
    std::uint64_t differ = 0;
    std::uint32_t shortest = first->length;
    for (const SortEntry* entry = first; entry < last; ++entry) {
        differ |= entry->cached ^ first->cached;
        shortest = std::min(shortest, entry->length);
    }
    if (shortest <= depth) return 0;
    const std::size_t passed = depth - cachedFrom;
    differ <<= 8 * passed;
    const std::size_t same = differ == 0 ? CachedBytes - passed : static_cast<std::size_t>(std::countl_zero(differ)) / 8;
    return std::min<std::size_t>(same, shortest - depth);
}

// Orders the names of equal keys.
struct Ties {
    const NameList& names;
    const TieLess& tieLess;
    bool operator()(const SortEntry& a, const SortEntry& b) const {
        return tieLess ? tieLess(names[a.index], names[b.index]) : names[a.index] < names[b.index];
    }
};

// Keys agree on their first `depth` bytes.
bool keyLess(const SortEntry& a, const SortEntry& b, std::size_t depth, const Ties& ties) {
    const std::size_t common = std::min(a.length, b.length) - depth;
    if (const int order = std::memcmp(a.key + depth, b.key + depth, common); order != 0) return order < 0;
    if (a.length != b.length) return a.length < b.length;
    return ties(a, b);
}

// Below this many entries a range is sorted by comparisons: counting into 257 buckets costs
// more than it saves.
constexpr std::ptrdiff_t SmallRange = 48;

// Sorts [first, last) in place by comparisons, then moves it to `to` unless that is first.
template <typename Less>
void sortThenMove(SortEntry* first, SortEntry* last, SortEntry* to, Less less) {
    std::sort(first, last, less);
    if (to != first) std::copy(first, last, to);
}

// Most significant byte first radix sort: each pass deals a range into one bucket per key
// byte (and one for the keys that end there), so every entry is moved once per byte that
// tells it from its neighbours; bytes shared by the whole range, as in "IMG_", cost one scan.
// The range's entries are in `entries`; `other` is room of the same size; the sorted range
// ends up in `other` where intoOther, else in `entries`. Each pass deals from one to the other.
// With more than one thread, the buckets of the first pass that deals are shared among them.
void sortByKey(SortEntry* entries, SortEntry* other, std::size_t count, bool intoOther, std::size_t depth,
               std::size_t cachedFrom, const Ties& ties, std::size_t threads = 1) {
    SortEntry* const last = entries + count;
    SortEntry* const to = intoOther ? other : entries;
    while (true) {
        if (count < SmallRange) {
            sortThenMove(entries, last, to,
                         [&](const SortEntry& a, const SortEntry& b) { return keyLess(a, b, depth, ties); });
            return;
        }
        if (depth >= cachedFrom + CachedBytes) {
            cachedFrom = depth;
            cacheFrom(entries, last, cachedFrom);
        }
        std::array<std::size_t, 258> starts{};
        for (const SortEntry* entry = entries; entry < last; ++entry) ++starts[byteAt(*entry, depth, cachedFrom) + 2];
        if (starts[1] == count) {
            sortThenMove(entries, last, to, ties);
            return;
        }
        if (std::find(starts.begin() + 2, starts.end(), count) != starts.end()) {
            // One byte that all keys of the range share: the bytes after it that they share
            // as well are stepped over in the same scan.
            ++depth;
            if (depth < cachedFrom + CachedBytes) depth += sharedBytes(entries, last, depth, cachedFrom);
            continue;
        }
        for (std::size_t bucket = 2; bucket < starts.size(); ++bucket) starts[bucket] += starts[bucket - 1];
        for (const SortEntry* entry = entries; entry < last; ++entry) {
            other[starts[byteAt(*entry, depth, cachedFrom) + 1]++] = *entry;
        }
        // starts[b + 1] is now where bucket b ends; the keys that ended at depth come first,
        // all equal.
        sortThenMove(other, other + starts[0], intoOther ? other : entries, ties);
        const auto sortBucket = [&](std::size_t bucket) {
            const std::size_t begin = starts[bucket - 1], size = starts[bucket] - begin;
            if (size == 1 && !intoOther) entries[begin] = other[begin];
            if (size > 1) sortByKey(other + begin, entries + begin, size, !intoOther, depth + 1, cachedFrom, ties);
        };
        if (threads == 1) {
            for (std::size_t bucket = 1; bucket < 257; ++bucket) sortBucket(bucket);
            return;
        }
        onThreadsLargestFirst(
            threads, 1, 256, [&](std::size_t bucket) { return starts[bucket] - starts[bucket - 1]; }, sortBucket);
        return;
    }
}

}  // namespace

std::vector<std::uint32_t> orderByKeys(const NameList& keys, const std::vector<std::uint32_t>& which,
                                       const NameList& names, const TieLess& tieLess) {
    std::vector<SortEntry> entries(which.size());
    for (std::size_t i = 0; i < which.size(); ++i) {
        const std::string_view key = keys[i];
        entries[i] = {0, reinterpret_cast<const unsigned char*>(key.data()), static_cast<std::uint32_t>(key.size()),
                      which[i]};
    }
    cacheFrom(entries.data(), entries.data() + entries.size(), 0);
    std::vector<SortEntry> other(entries.size());
    sortByKey(entries.data(), other.data(), entries.size(), false, 0, 0, Ties{names, tieLess},
              threadsFor(entries.size()));
    std::vector<std::uint32_t> order(entries.size());
    std::transform(entries.begin(), entries.end(), order.begin(), [](const SortEntry& entry) { return entry.index; });
    return order;
}

NameList gathered(const NameList& names, const std::vector<std::uint32_t>& order) {
    return joinedShares(order.size(), [&](Share share, NameList& gathered) {
        // The first share makes room for all, which the others are joined onto.
        const std::size_t count = share.end - share.begin;
        if (share.begin == 0) {
            gathered.reserve(order.size(), names.byteCount());
        } else {
            gathered.reserve(count, names.byteCount() / order.size() * count * 5 / 4);
        }
        gathered.appendPlaces(names, order.data() + share.begin, count);
    });
}

}  // namespace platform
