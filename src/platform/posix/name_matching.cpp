// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/posix/name_matching.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/text.h"
#include "platform/utf8.h"

namespace platform::posix {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the character at `at`: one well-formed UTF-8 sequence, or a single byte
// where the name is not valid UTF-8 there.
std::size_t characterLength(std::string_view name, std::size_t at) {
    const std::size_t length = utf8SequenceAt(name, at);
    return length == 0 ? 1 : length;
}

void appendCount(std::string& key, std::size_t count) {
    key += static_cast<char>((count >> 8) & 0xff);
    key += static_cast<char>(count & 0xff);
}

// A key whose byte order is the natural order: letters folded, and every run of digits
// written as a marker, its length without leading zeros, those digits, then the count of
// leading zeros (so "2" sorts before "02", and both before "10"). The marker is "0", which
// orders a number against other characters exactly as a digit would.
std::string naturalSortKey(std::string_view name) {
    std::string key;
    key.reserve(name.size() + 8);
    std::size_t i = 0;
    while (i < name.size()) {
        if (!isDigit(name[i])) {
            key += foldedCase(name[i++]);
            continue;
        }
        const std::size_t runStart = i;
        while (i < name.size() && name[i] == '0') ++i;
        const std::size_t digitsStart = i;
        while (i < name.size() && isDigit(name[i])) ++i;
        key += '0';
        appendCount(key, i - digitsStart);
        key.append(name.substr(digitsStart, i - digitsStart));
        appendCount(key, digitsStart - runStart);
    }
    return key;
}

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

std::vector<std::uint32_t> naturalOrderByKeys(const NameList& names) {
    // All keys in one list: one allocation instead of one per name.
    NameList keys;
    for (const std::string_view name : names) keys.push_back(naturalSortKey(name));
    std::vector<SortEntry> entries(names.size());
    for (std::uint32_t i = 0; i < names.size(); ++i) {
        const std::string_view key = keys[i];
        entries[i] = {reinterpret_cast<const unsigned char*>(key.data()), static_cast<std::uint32_t>(key.size()), i};
    }
    sortByKey(entries.data(), entries.data() + entries.size(), 0, names);
    std::vector<std::uint32_t> order(entries.size());
    std::transform(entries.begin(), entries.end(), order.begin(), [](const SortEntry& entry) { return entry.index; });
    return order;
}

struct NumberedName {
    std::uint64_t number;
    std::uint32_t leadingZeros;
    std::uint32_t index;
};

// By number, then by leading zeros; a radix sort, a byte at a time from the lowest, which skips
// the bytes in which all names agree: a folder's numbers differ in their lowest three bytes or so.
void sortByNumber(std::vector<NumberedName>& names) {
    constexpr std::size_t KeyBytes = sizeof(std::uint32_t) + sizeof(std::uint64_t);
    const auto byteOf = [](const NumberedName& name, std::size_t at) {
        return at < sizeof(std::uint32_t) ? (name.leadingZeros >> (8 * at)) & 0xff
                                          : (name.number >> (8 * (at - sizeof(std::uint32_t)))) & 0xff;
    };
    std::vector<std::array<std::size_t, 256>> counts(KeyBytes);
    for (const NumberedName& name : names) {
        for (std::size_t at = 0; at < KeyBytes; ++at) ++counts[at][byteOf(name, at)];
    }
    std::vector<NumberedName> spare;
    for (std::size_t at = 0; at < KeyBytes; ++at) {
        std::array<std::size_t, 256>& starts = counts[at];
        if (std::find(starts.begin(), starts.end(), names.size()) != starts.end()) continue;
        std::size_t start = 0;
        for (std::size_t& count : starts) start += std::exchange(count, start);
        spare.resize(names.size());
        for (const NumberedName& name : names) spare[starts[byteOf(name, at)]++] = name;
        names.swap(spare);
    }
}

NameList gathered(const NameList& names, const std::vector<std::uint32_t>& order) {
    NameList sorted;
    sorted.reserve(names.size(), names.byteCount());
    for (const std::uint32_t index : order) sorted.push_back(names[index]);
    return sorted;
}

// The common folder of a camera or a scanner: every name one stem, one run of digits and one
// tail, the same but for the digits and letter case ("IMG_0001.JPG", "img_0002.jpg"). There the
// natural order is the order of the numbers, then of their leading zeros, then of the bytes: no
// sort keys are needed, and where the stems and tails agree byte for byte, each name is written
// anew from its number instead of being fetched from wherever the listing left it. False, with
// the names as they were, where they are not all of that form.
bool sortNumbered(NameList& names) {
    if (names.empty()) return false;
    const std::string first(names[0]);
    const std::size_t stemLength = std::find_if(first.begin(), first.end(), isDigit) - first.begin();
    std::size_t tailStart = stemLength;
    while (tailStart < first.size() && isDigit(first[tailStart])) ++tailStart;
    const std::string_view stem = std::string_view(first).substr(0, stemLength);
    const std::string_view tail = std::string_view(first).substr(tailStart);
    if (stemLength == first.size() || std::any_of(tail.begin(), tail.end(), isDigit)) return false;

    std::vector<NumberedName> numbered(names.size());
    bool sameAffixes = true;
    for (std::uint32_t i = 0; i < names.size(); ++i) {
        const std::string_view name = names[i];
        if (name.size() <= stem.size() + tail.size()) return false;
        const std::string_view nameStem = name.substr(0, stem.size());
        const std::string_view nameTail = name.substr(name.size() - tail.size());
        if (!equalFoldingCase(nameStem, stem) || !equalFoldingCase(nameTail, tail)) return false;
        sameAffixes = sameAffixes && nameStem == stem && nameTail == tail;
        const std::string_view digits = name.substr(stem.size(), name.size() - stem.size() - tail.size());
        const std::size_t zeros = std::min(digits.find_first_not_of('0'), digits.size());
        // Up to 19 digits fit the number; more, or anything but digits, take the general way.
        if (digits.size() - zeros > 19 || !std::all_of(digits.begin(), digits.end(), isDigit)) return false;
        std::uint64_t number = 0;
        for (const char digit : digits.substr(zeros)) number = number * 10 + static_cast<std::uint64_t>(digit - '0');
        numbered[i] = {number, static_cast<std::uint32_t>(zeros), i};
    }
    sortByNumber(numbered);
    if (!sameAffixes) {
        // Names that differ only in letter case: by their bytes.
        for (auto run = numbered.begin(); run != numbered.end();) {
            const auto end = std::find_if(run, numbered.end(), [&](const NumberedName& name) {
                return name.number != run->number || name.leadingZeros != run->leadingZeros;
            });
            std::sort(run, end, [&names](const NumberedName& a, const NumberedName& b) { return names[a.index] < names[b.index]; });
            run = end;
        }
        std::vector<std::uint32_t> order(numbered.size());
        std::transform(numbered.begin(), numbered.end(), order.begin(), [](const NumberedName& name) { return name.index; });
        names = gathered(names, order);
        return true;
    }
    const std::size_t bytes = names.byteCount();
    names = {};
    names.reserve(numbered.size(), bytes);
    std::string name(stem);
    for (const NumberedName& entry : numbered) {
        name.resize(stem.size());
        name.append(entry.leadingZeros, '0');
        if (entry.number > 0) {
            char digits[20];
            name.append(digits, std::to_chars(digits, digits + sizeof digits, entry.number).ptr);
        }
        name += tail;
        names.push_back(name);
    }
    return true;
}

}  // namespace

bool matchesFileType(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return false;
    if (pattern == "*.*") return true;
    // Greedy match that backtracks only to the last star: linear in practice. "?" and the
    // star step over whole characters, so that neither splits one.
    std::size_t p = 0, n = 0;
    std::size_t starAt = std::string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += characterLength(name, n);
        } else if (p < pattern.size() && pattern[p] != '*' && foldedCase(pattern[p]) == foldedCase(name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            resumeAt += characterLength(name, resumeAt);
            n = resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool naturalLess(std::string_view left, std::string_view right) {
    const std::string leftKey = naturalSortKey(left);
    const std::string rightKey = naturalSortKey(right);
    return leftKey != rightKey ? leftKey < rightKey : left < right;
}

void sortNaturally(NameList& names) {
    if (!sortNumbered(names)) names = gathered(names, naturalOrderByKeys(names));
}

void sortNaturally(std::vector<std::string>& names) {
    NameList list(names);
    sortNaturally(list);
    names = toTexts(list);
}

}  // namespace platform::posix
