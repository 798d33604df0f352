// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/names/key_sort.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace platform {
namespace {

struct SortEntry {
    const unsigned char* key;
    std::uint32_t length;
    std::uint32_t index;
};

int byteAt(const SortEntry& entry, std::size_t depth) { return depth < entry.length ? entry.key[depth] : -1; }

// Keys agree on their first `depth` bytes; equal keys fall back to the names' bytes.
bool keyLess(const SortEntry& a, const SortEntry& b, std::size_t depth, const NameList& names) {
    const std::size_t common = std::min(a.length, b.length) - depth;
    if (const int order = std::memcmp(a.key + depth, b.key + depth, common); order != 0) return order < 0;
    if (a.length != b.length) return a.length < b.length;
    return names[a.index] < names[b.index];
}

// Multikey quicksort: three-way partitions on one key byte at a time, so shared prefixes
// such as "IMG_" are looked at once per level instead of once per comparison.
void sortByKey(SortEntry* first, SortEntry* last, std::size_t depth, const NameList& names) {
    while (last - first > 1) {
        if (last - first < 16) {
            std::sort(first, last, [&](const SortEntry& a, const SortEntry& b) { return keyLess(a, b, depth, names); });
            return;
        }
        const int low = byteAt(*first, depth), middle = byteAt(first[(last - first) / 2], depth),
                  high = byteAt(*(last - 1), depth);
        const int pivot = std::max(std::min(low, middle), std::min(std::max(low, middle), high));
        SortEntry* less = first;
        SortEntry* greater = last;
        for (SortEntry* at = first; at < greater;) {
            const int byte = byteAt(*at, depth);
            if (byte < pivot) {
                std::swap(*less++, *at++);
            } else if (byte > pivot) {
                std::swap(*at, *--greater);
            } else {
                ++at;
            }
        }
        sortByKey(first, less, depth, names);
        sortByKey(greater, last, depth, names);
        if (pivot < 0) {
            std::sort(less, greater, [&](const SortEntry& a, const SortEntry& b) { return names[a.index] < names[b.index]; });
            return;
        }
        first = less;
        last = greater;
        ++depth;
    }
}

}  // namespace

std::vector<std::uint32_t> orderByKeys(const NameList& keys, const std::vector<std::uint32_t>& which,
                                       const NameList& names) {
    std::vector<SortEntry> entries(which.size());
    for (std::size_t i = 0; i < which.size(); ++i) {
        const std::string_view key = keys[i];
        entries[i] = {reinterpret_cast<const unsigned char*>(key.data()), static_cast<std::uint32_t>(key.size()),
                      which[i]};
    }
    sortByKey(entries.data(), entries.data() + entries.size(), 0, names);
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
