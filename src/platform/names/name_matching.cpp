// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/names/name_matching.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/text.h"
#include "platform/utf8.h"

namespace platform {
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

// Sorts `keys` by their bits from `lowBit` up to `highBit`, above which they are all zero: a
// stable radix sort, eleven bits at a time from the lowest, which skips the digits in which all
// keys agree.
void radixSort(std::vector<std::uint64_t>& keys, unsigned lowBit, unsigned highBit) {
    constexpr unsigned DigitBits = 11;
    constexpr std::uint64_t DigitMask = (1u << DigitBits) - 1;
    const unsigned digits = (highBit - lowBit + DigitBits - 1) / DigitBits;
    std::vector<std::array<std::uint32_t, DigitMask + 1>> counts(digits);
    for (const std::uint64_t key : keys) {
        for (unsigned digit = 0; digit < digits; ++digit) {
            ++counts[digit][(key >> (lowBit + DigitBits * digit)) & DigitMask];
        }
    }
    std::vector<std::uint64_t> spare;
    for (unsigned digit = 0; digit < digits; ++digit) {
        std::array<std::uint32_t, DigitMask + 1>& starts = counts[digit];
        if (std::find(starts.begin(), starts.end(), keys.size()) != starts.end()) continue;
        std::uint32_t start = 0;
        for (std::uint32_t& count : starts) start += std::exchange(count, start);
        if (spare.empty()) spare.resize(keys.size());
        const unsigned shift = lowBit + DigitBits * digit;
        for (const std::uint64_t key : keys) spare[starts[(key >> shift) & DigitMask]++] = key;
        keys.swap(spare);
    }
}

unsigned bitWidth(std::uint64_t value) { return static_cast<unsigned>(std::bit_width(value)); }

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
    if (names.empty() || names.size() > std::numeric_limits<std::uint32_t>::max()) return false;
    const std::string first(names[0]);
    const std::size_t stemLength = std::find_if(first.begin(), first.end(), isDigit) - first.begin();
    std::size_t tailStart = stemLength;
    while (tailStart < first.size() && isDigit(first[tailStart])) ++tailStart;
    const std::string_view stem = std::string_view(first).substr(0, stemLength);
    const std::string_view tail = std::string_view(first).substr(tailStart);
    if (stemLength == first.size() || std::any_of(tail.begin(), tail.end(), isDigit)) return false;

    // Each name's number and run of zeros first, then, once the widest of each is known, one
    // word a name: number, leading zeros and the name's place, in bits that sort as they read.
    constexpr unsigned RunBits = 8;
    constexpr std::uint64_t LargestNumber = (std::uint64_t{1} << (64 - RunBits)) - 1;
    std::vector<std::uint64_t> keys;
    keys.reserve(names.size());
    bool sameAffixes = true;
    std::uint64_t largest = 0, mostZeros = 0;
    for (const std::string_view name : names) {
        if (name.size() <= stem.size() + tail.size()) return false;
        const std::string_view nameStem = name.substr(0, stem.size());
        const std::string_view nameTail = name.substr(name.size() - tail.size());
        if (nameStem != stem || nameTail != tail) {
            if (!equalFoldingCase(nameStem, stem) || !equalFoldingCase(nameTail, tail)) return false;
            sameAffixes = false;
        }
        const std::string_view digits = name.substr(stem.size(), name.size() - stem.size() - tail.size());
        const std::size_t zeros = std::min(digits.find_first_not_of('0'), digits.size());
        // Numbers of up to 16 digits and runs of fewer than 256 zeros; others, or anything but
        // digits, take the general way.
        if (digits.size() - zeros > 16 || zeros >= (1u << RunBits)) return false;
        std::uint64_t number = 0;
        for (const char digit : digits.substr(zeros)) {
            if (!isDigit(digit)) return false;
            number = number * 10 + static_cast<std::uint64_t>(digit - '0');
        }
        if (number > LargestNumber) return false;
        keys.push_back(number << RunBits | zeros);
        largest = std::max(largest, number);
        mostZeros = std::max<std::uint64_t>(mostZeros, zeros);
    }
    const unsigned placeBits = bitWidth(names.size() - 1), zeroBits = bitWidth(mostZeros);
    // Numbers too wide to share a word with their zeros and places: the general way.
    if (bitWidth(largest) + zeroBits + placeBits > 64) return false;
    for (std::uint32_t place = 0; place < keys.size(); ++place) {
        const std::uint64_t number = keys[place] >> RunBits, zeros = keys[place] & ((1u << RunBits) - 1);
        keys[place] = (((number << zeroBits) | zeros) << placeBits) | place;
    }
    radixSort(keys, placeBits, placeBits + zeroBits + bitWidth(largest));
    const std::uint64_t placeMask = (std::uint64_t{1} << placeBits) - 1;
    const auto placeOf = [placeMask](std::uint64_t key) { return static_cast<std::uint32_t>(key & placeMask); };
    if (!sameAffixes) {
        // Names that differ only in letter case: by their bytes.
        for (auto run = keys.begin(); run != keys.end();) {
            const std::uint64_t numbered = *run >> placeBits;
            const auto end =
                std::find_if(run, keys.end(), [&](std::uint64_t key) { return (key >> placeBits) != numbered; });
            std::sort(run, end,
                      [&](std::uint64_t a, std::uint64_t b) { return names[placeOf(a)] < names[placeOf(b)]; });
            run = end;
        }
        std::vector<std::uint32_t> order(keys.size());
        std::transform(keys.begin(), keys.end(), order.begin(), placeOf);
        names = gathered(names, order);
        return true;
    }
    const std::size_t bytes = names.byteCount();
    names = {};
    names.reserve(keys.size(), bytes);
    // Each name written over the last in one buffer: the stem stays, the rest is rewritten.
    std::string name(stem.size() + mostZeros + std::numeric_limits<std::uint64_t>::digits10 + 1 + tail.size(), '\0');
    std::copy(stem.begin(), stem.end(), name.begin());
    const std::uint64_t zeroMask = (std::uint64_t{1} << zeroBits) - 1;
    for (const std::uint64_t key : keys) {
        const std::uint64_t number = key >> (placeBits + zeroBits);
        char* at = std::fill_n(name.data() + stem.size(), (key >> placeBits) & zeroMask, '0');
        if (number > 0) at = std::to_chars(at, name.data() + name.size(), number).ptr;
        at = std::copy(tail.begin(), tail.end(), at);
        names.push_back(std::string_view(name.data(), static_cast<std::size_t>(at - name.data())));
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

}  // namespace platform
