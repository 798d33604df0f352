// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/name_list.h"

struct UCollator;

namespace platform {

// A language's collation through ICU with numbers by value, set up as desktop file managers
// set theirs (Qt's QCollator in numeric mode): normalisation on, punctuation not ignored, the
// language's own strength. Only its const calls are used, which ICU lets threads share.
class Collation {
public:
    // The collation of an ICU locale such as "zh_CN"; nothing where ICU opens none.
    static std::unique_ptr<const Collation> open(const std::string& locale);
    ~Collation();
    Collation(const Collation&) = delete;
    Collation& operator=(const Collation&) = delete;

    // Names in valid UTF-8: below, at or above zero as left orders before, with or after right.
    int compare(std::string_view left, std::string_view right) const;

    // ICU's sort keys of names[which[i]] at the primary level (letters and numbers, without
    // accents and case), each without its final zero byte: their byte order is the collation's
    // but between names of equal keys, which compare() orders. The names must be valid UTF-8.
    NameList primaryKeys(const NameList& names, const std::vector<std::uint32_t>& which) const;

    // Where the collation orders printable ASCII character by character (no ASCII letter
    // tailored, no ASCII contraction), a key whose byte order is the collation's but for letter
    // case, made from a table of the collation's own weights: false where the name is not
    // printable ASCII, holds a number ICU would split (over 254 digits), or the collation has
    // no such table. No byte of the key is zero. Names of equal keys are ordered by asciiTieLess.
    bool asciiKey(std::string_view name, std::string& key) const;
    // The same written at key, which has room for asciiKeyRoom(name) bytes: the key's length,
    // or NoKey.
    static constexpr std::size_t NoKey = static_cast<std::size_t>(-1);
    // A number of d digits takes at most d + 2 bytes, so "1" three.
    static std::size_t asciiKeyRoom(std::string_view name) { return 3 * name.size(); }
    std::size_t asciiKey(std::string_view name, char* key) const;
    // By letter case, then by bytes: the collation's order of names of equal ASCII keys.
    bool asciiTieLess(std::string_view left, std::string_view right) const;
    bool hasAsciiTable() const { return ascii_.has_value(); }

    // Whether a run of ASCII digits between this stem and tail is one number of its own: no
    // digit of another script beside it that the collation would read as part of it.
    bool numberStandsAlone(std::string_view stem, std::string_view tail) const;

private:
    struct AsciiTable {
        // By primary weight, from 2 up; 1 for the digits, which are read as numbers; 0 for any
        // byte but printable ASCII. Each byte of a name is looked up as it is.
        std::array<unsigned char, 256> rank{};
        // The ranks of two bytes side by side, looked up at once as they lie in memory: zero
        // where either is a digit or not printable.
        std::vector<std::uint16_t> pairRanks;
        unsigned char numberRank = 0;           // where numbers sort among the other characters
        bool upperFirst = false;                // which letter case sorts first among equal names
    };
    Collation(UCollator* collator, UCollator* primaries);
    static std::optional<AsciiTable> asciiTableOf(const UCollator* collator);

    UCollator* collator_;
    // The same collation at its first level alone: its keys are made faster and sort faster.
    UCollator* primaries_;
    std::optional<AsciiTable> ascii_;
};

}  // namespace platform
