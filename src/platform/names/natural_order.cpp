// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/names/natural_order.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "platform/names/key_sort.h"
#include "platform/text.h"

namespace platform {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void appendCount(std::string& key, std::size_t count) {
    key += static_cast<char>((count >> 8) & 0xff);
    key += static_cast<char>(count & 0xff);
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

}  // namespace

// Letters folded, and every run of digits written as a marker, its length without leading
// zeros, those digits, then the count of leading zeros (so "2" sorts before "02", and both
// before "10"). The marker is "0", which orders a number against other characters exactly as
// a digit would.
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

bool naturalLessByBytes(std::string_view left, std::string_view right) {
    const std::string leftKey = naturalSortKey(left);
    const std::string rightKey = naturalSortKey(right);
    return leftKey != rightKey ? leftKey < rightKey : left < right;
}

void sortNaturallyByBytes(NameList& names) {
    NumberedOrder byBytes;
    if (sortNumbered(names, byBytes)) return;
    // All keys in one list: one allocation instead of one per name.
    NameList keys;
    keys.reserve(names.size(), names.byteCount() * 3 / 2);
    for (const std::string_view name : names) keys.push_back(naturalSortKey(name));
    std::vector<std::uint32_t> all(names.size());
    for (std::uint32_t i = 0; i < all.size(); ++i) all[i] = i;
    names = gathered(names, orderByKeys(keys, all, names));
}

// The common folder of a camera or a scanner: every name one stem, one run of digits and one
// tail ("IMG_0001.JPG", "img_0002.jpg"). No sort keys are needed, and where the stems and tails
// agree byte for byte, each name is written anew from its number instead of being fetched from
// wherever the listing left it.
bool sortNumbered(NameList& names, const NumberedOrder& order) {
    if (names.empty() || names.size() > std::numeric_limits<std::uint32_t>::max()) return false;
    const std::string first(names[0]);
    const std::size_t stemLength = std::find_if(first.begin(), first.end(), isDigit) - first.begin();
    std::size_t tailStart = stemLength;
    while (tailStart < first.size() && isDigit(first[tailStart])) ++tailStart;
    const std::string_view stem = std::string_view(first).substr(0, stemLength);
    const std::string_view tail = std::string_view(first).substr(tailStart);
    if (stemLength == first.size() || std::any_of(tail.begin(), tail.end(), isDigit)) return false;
    if (order.takes && !order.takes(stem, tail)) return false;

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
            if (!order.caseMayVary || !equalFoldingCase(nameStem, stem) || !equalFoldingCase(nameTail, tail)) {
                return false;
            }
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
    // Where bytes decide between runs of zeros, a longer run sorts first, but for a number of
    // zeros alone, whose shorter run meets the tail (or the end) where the longer has a zero.
    const bool zerosBeforeTail = !tail.empty() && tail[0] > '0';
    const auto zerosRank = [&](std::uint64_t number, std::uint64_t zeros) {
        return order.moreZerosFirst && (number > 0 || zerosBeforeTail) ? mostZeros - zeros : zeros;
    };
    // Numbers too wide to share a word with their zeros and places: the general way.
    if (bitWidth(largest) + zeroBits + placeBits > 64) return false;
    for (std::uint32_t place = 0; place < keys.size(); ++place) {
        const std::uint64_t number = keys[place] >> RunBits, zeros = keys[place] & ((1u << RunBits) - 1);
        keys[place] = (((number << zeroBits) | zerosRank(number, zeros)) << placeBits) | place;
    }
    radixSort(keys, placeBits, placeBits + zeroBits + bitWidth(largest));
    const std::uint64_t placeMask = (std::uint64_t{1} << placeBits) - 1;
    const auto placeOf = [placeMask](std::uint64_t key) { return static_cast<std::uint32_t>(key & placeMask); };
    if (!sameAffixes) {
        // Names of one number that differ in letter case (and maybe in zeros): by the order's
        // own comparison, which such small runs can afford.
        const unsigned numberShift = placeBits + zeroBits;
        for (auto run = keys.begin(); run != keys.end();) {
            const std::uint64_t number = *run >> numberShift;
            const auto end =
                std::find_if(run, keys.end(), [&](std::uint64_t key) { return (key >> numberShift) != number; });
            if (end - run > 1) {
                std::sort(run, end, [&](std::uint64_t a, std::uint64_t b) {
                    return order.less(names[placeOf(a)], names[placeOf(b)]);
                });
            }
            run = end;
        }
        std::vector<std::uint32_t> places(keys.size());
        std::transform(keys.begin(), keys.end(), places.begin(), placeOf);
        names = gathered(names, places);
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
        const std::uint64_t zeros = zerosRank(number, (key >> placeBits) & zeroMask);
        char* at = std::fill_n(name.data() + stem.size(), zeros, '0');
        if (number > 0) at = std::to_chars(at, name.data() + name.size(), number).ptr;
        at = std::copy(tail.begin(), tail.end(), at);
        names.push_back(std::string_view(name.data(), static_cast<std::size_t>(at - name.data())));
    }
    return true;
}

}  // namespace platform
