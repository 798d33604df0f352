// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/names/key_sort.h"

#include <algorithm>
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

void cacheFrom(SortEntry* first, SortEntry* last, std::size_t depth) {
    for (SortEntry* entry = first; entry < last; ++entry) {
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

// Multikey quicksort: three-way partitions on one key byte at a time, so shared prefixes
// such as "IMG_" are looked at once per level instead of once per comparison.
void sortByKey(SortEntry* first, SortEntry* last, std::size_t depth, std::size_t cachedFrom, const Ties& ties) {
    while (last - first > 1) {
        if (last - first < 16) {
            std::sort(first, last, [&](const SortEntry& a, const SortEntry& b) { return keyLess(a, b, depth, ties); });
            return;
        }
        if (depth >= cachedFrom + CachedBytes) {
            cachedFrom = depth;
            cacheFrom(first, last, cachedFrom);
        }
        const int low = byteAt(*first, depth, cachedFrom), middle = byteAt(first[(last - first) / 2], depth, cachedFrom),
                  high = byteAt(*(last - 1), depth, cachedFrom);
        const int pivot = std::max(std::min(low, middle), std::min(std::max(low, middle), high));
        SortEntry* less = first;
        SortEntry* greater = last;
        for (SortEntry* at = first; at < greater;) {
            const int byte = byteAt(*at, depth, cachedFrom);
            if (byte < pivot) {
                std::swap(*less++, *at++);
            } else if (byte > pivot) {
                std::swap(*at, *--greater);
            } else {
                ++at;
            }
        }
        sortByKey(first, less, depth, cachedFrom, ties);
        sortByKey(greater, last, depth, cachedFrom, ties);
        if (pivot < 0) {
            std::sort(less, greater, ties);
            return;
        }
        ++depth;
        // A byte that all keys of the range shared, as in "IMG_": the bytes after it that they
        // share as well are stepped over in one scan.
        if (less == first && greater == last && depth < cachedFrom + CachedBytes) {
            depth += sharedBytes(first, last, depth, cachedFrom);
        }
        first = less;
        last = greater;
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
    sortByKey(entries.data(), entries.data() + entries.size(), 0, 0, Ties{names, tieLess});
    std::vector<std::uint32_t> order(entries.size());
    std::transform(entries.begin(), entries.end(), order.begin(), [](const SortEntry& entry) { return entry.index; });
    return order;
}

NameList gathered(const NameList& names, const std::vector<std::uint32_t>& order) {
    NameList sorted;
    sorted.reserve(names.size(), names.byteCount());
    for (const std::uint32_t index : order) sorted.push_back(names[index]);
    return sorted;
}

}  // namespace platform
