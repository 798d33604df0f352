// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/names/collation.h"

#include "platform/names/parallel.h"

#include <unicode/ucol.h>
#include <unicode/uchar.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {
namespace {

constexpr unsigned char FirstPrintable = 0x20, LastPrintable = 0x7e;
// ICU reads at most this many digits as one number, and begins another after them.
constexpr std::size_t LongestNumber = 254;
constexpr unsigned char DigitRank = 1;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLetter(char c) { return isUpper(c) || (c >= 'a' && c <= 'z'); }

int32_t lengthOf(std::string_view text) { return static_cast<int32_t>(text.size()); }

// The primary weights in a sort key: its bytes up to the first level separator.
std::string primariesOf(const UCollator* collator, UChar character) {
    uint8_t key[64];
    const int32_t length = ucol_getSortKey(collator, &character, 1, key, sizeof key);
    if (length <= 0 || length > static_cast<int32_t>(sizeof key)) return {};
    const uint8_t* end = std::find(key, key + length, uint8_t{1});
    return {reinterpret_cast<const char*>(key), static_cast<std::size_t>(end - key)};
}

// Whether the language tailors an ASCII character, or a contraction of ASCII characters ("ch"
// in Czech, "aa" in Danish): then a table of single characters cannot follow it.
bool tailorsAscii(const UCollator* collator) {
    UErrorCode status = U_ZERO_ERROR;
    USet* tailored = ucol_getTailoredSet(collator, &status);
    if (U_FAILURE(status)) return true;
    bool found = false;
    UChar string[64];
    for (int32_t item = 0; item < uset_getItemCount(tailored) && !found; ++item) {
        UChar32 start = 0, end = 0;
        status = U_ZERO_ERROR;
        const int32_t length = uset_getItem(tailored, item, &start, &end, string, 64, &status);
        // A contraction with a character beyond ASCII never meets a name of ASCII alone.
        found = U_FAILURE(status) || (length == 0 ? start < 0x80
                                                  : std::all_of(string, string + length, [](UChar c) { return c < 0x80; }));
    }
    uset_close(tailored);
    return found;
}

}  // namespace

Collation::Collation(UCollator* collator, UCollator* primaries)
    : collator_(collator), primaries_(primaries), ascii_(asciiTableOf(collator)) {}

Collation::~Collation() {
    ucol_close(primaries_);
    ucol_close(collator_);
}

std::unique_ptr<const Collation> Collation::open(const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(locale.c_str(), &status);
    if (U_FAILURE(status)) return nullptr;
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    UCollator* primaries = U_SUCCESS(status) ? ucol_clone(collator, &status) : nullptr;
    if (primaries) ucol_setAttribute(primaries, UCOL_STRENGTH, UCOL_PRIMARY, &status);
    if (U_FAILURE(status)) {
        ucol_close(primaries);
        ucol_close(collator);
        return nullptr;
    }
    return std::unique_ptr<const Collation>(new Collation(collator, primaries));
}

int Collation::compare(std::string_view left, std::string_view right) const {
    UErrorCode status = U_ZERO_ERROR;
    return ucol_strcollUTF8(collator_, left.data(), lengthOf(left), right.data(), lengthOf(right), &status);
}

NameList Collation::primaryKeys(const NameList& names, const std::vector<std::uint32_t>& which) const {
    return joinedShares(which.size(), [&](Share share, NameList& keys) {
        const std::size_t count = share.end - share.begin;
        keys.reserve(count, names.byteCount() / std::max<std::size_t>(names.size(), 1) * count + count * 16);
        std::vector<UChar> text(256);
        std::vector<uint8_t> key(512);
        for (std::size_t at = share.begin; at < share.end; ++at) {
            const std::string_view name = names[which[at]];
            int32_t length = 0;
            UErrorCode status = U_ZERO_ERROR;
            u_strFromUTF8(text.data(), static_cast<int32_t>(text.size()), &length, name.data(), lengthOf(name), &status);
            if (status == U_BUFFER_OVERFLOW_ERROR) {
                text.resize(static_cast<std::size_t>(length));
                status = U_ZERO_ERROR;
                u_strFromUTF8(text.data(), length, &length, name.data(), lengthOf(name), &status);
            }
            int32_t size = ucol_getSortKey(primaries_, text.data(), length, key.data(), static_cast<int32_t>(key.size()));
            if (size > static_cast<int32_t>(key.size())) {
                key.resize(static_cast<std::size_t>(size));
                size = ucol_getSortKey(primaries_, text.data(), length, key.data(), size);
            }
            keys.push_back({reinterpret_cast<const char*>(key.data()), static_cast<std::size_t>(std::max(size - 1, 0))});
        }
    });
}

// Each printable character's rank by its primary weight, taken from the collation itself, so
// that scripts it reorders and its own order of punctuation come with it. Only where each has
// a weight of its own (letters one with their other case) and the digits stand together.
std::optional<Collation::AsciiTable> Collation::asciiTableOf(const UCollator* collator) {
    if (tailorsAscii(collator)) return std::nullopt;
    std::vector<std::pair<std::string, char>> weights;
    for (unsigned c = FirstPrintable; c <= LastPrintable; ++c) {
        std::string primaries = primariesOf(collator, static_cast<UChar>(c));
        if (primaries.empty()) return std::nullopt;
        weights.emplace_back(std::move(primaries), static_cast<char>(c));
    }
    std::sort(weights.begin(), weights.end());
    AsciiTable table;
    unsigned char rank = 1;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const char c = weights[i].second;
        const bool sameWeight = i > 0 && weights[i].first == weights[i - 1].first;
        if (sameWeight && !(isLetter(c) && (weights[i - 1].second ^ 0x20) == c)) return std::nullopt;
        if (!sameWeight) ++rank;
        table.rank[static_cast<unsigned char>(c)] = rank;
    }
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (table.rank[static_cast<unsigned char>(digit)] != table.rank['0'] + (digit - '0')) return std::nullopt;
    }
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        if (table.rank[static_cast<unsigned char>(letter)] != table.rank[static_cast<unsigned char>(letter - 0x20)]) {
            return std::nullopt;
        }
    }
    table.numberRank = table.rank['0'];
    for (char digit = '0'; digit <= '9'; ++digit) table.rank[static_cast<unsigned char>(digit)] = DigitRank;
    table.pairRanks.assign(std::size_t{1} << 16, 0);
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            const unsigned char bytes[2] = {static_cast<unsigned char>(first), static_cast<unsigned char>(second)};
            const unsigned char ranks[2] = {table.rank[first], table.rank[second]};
            if (ranks[0] <= DigitRank || ranks[1] <= DigitRank) continue;
            std::uint16_t pair, both;
            std::memcpy(&pair, bytes, sizeof pair);
            std::memcpy(&both, ranks, sizeof both);
            table.pairRanks[pair] = both;
        }
    }
    const UChar lower = u'a', upper = u'A';
    table.upperFirst = ucol_strcoll(collator, &lower, 1, &upper, 1) == UCOL_GREATER;
    return table;
}

// The primaries as ranks, each number as its rank, its count of digits without leading zeros
// (which the collation ignores) plus one, so that no byte of a key is zero, and those digits
// two to a byte.
// Letter case, which decides only between names of equal primaries, is left to asciiTieLess:
// shorter keys sort faster.
std::size_t Collation::asciiKey(std::string_view name, char* key) const {
    if (!ascii_) return NoKey;
    const auto& rank = ascii_->rank;
    const char* at = name.data();
    const char* const end = at + name.size();
    char* written = key;
    const std::uint16_t* const pairRanks = ascii_->pairRanks.data();
    while (at < end) {
        for (; end - at >= 2; at += 2, written += 2) {
            std::uint16_t pair;
            std::memcpy(&pair, at, sizeof pair);
            const std::uint16_t both = pairRanks[pair];
            if (both == 0) break;
            std::memcpy(written, &both, sizeof both);
        }
        if (at == end) break;
        const unsigned char code = rank[static_cast<unsigned char>(*at)];
        if (code > DigitRank) {
            *written++ = static_cast<char>(code);
            ++at;
            continue;
        }
        if (code != DigitRank) return NoKey;
        while (at < end && *at == '0') ++at;
        const char* const digits = at;
        while (at < end && isDigit(*at)) ++at;
        const auto length = static_cast<std::size_t>(at - digits);
        if (length > LongestNumber) return NoKey;
        *written++ = static_cast<char>(ascii_->numberRank);
        *written++ = static_cast<char>(length + 1);
        // Two digits a byte: numbers of one length compare pair by pair as digit by digit.
        const char* digit = digits;
        for (; at - digit >= 2; digit += 2) *written++ = static_cast<char>(1 + (digit[0] - '0') * 10 + (digit[1] - '0'));
        if (digit < at) *written++ = static_cast<char>(1 + (digit[0] - '0') * 10);
    }
    return static_cast<std::size_t>(written - key);
}

bool Collation::asciiKey(std::string_view name, std::string& key) const {
    key.resize(asciiKeyRoom(name));
    const std::size_t length = asciiKey(name, key.data());
    key.resize(length == NoKey ? 0 : length);
    return length != NoKey;
}

// Names of equal primaries hold the same letters in the same order: the first that differs
// in case decides.
bool Collation::asciiTieLess(std::string_view left, std::string_view right) const {
    const auto nextLetter = [](std::string_view name, std::size_t from) {
        while (from < name.size() && !isLetter(name[from])) ++from;
        return from;
    };
    std::size_t l = nextLetter(left, 0), r = nextLetter(right, 0);
    for (; l < left.size() && r < right.size(); l = nextLetter(left, l + 1), r = nextLetter(right, r + 1)) {
        if (isUpper(left[l]) != isUpper(right[r])) return isUpper(left[l]) == ascii_->upperFirst;
    }
    return left < right;
}

bool Collation::numberStandsAlone(std::string_view stem, std::string_view tail) const {
    const auto* stemBytes = reinterpret_cast<const uint8_t*>(stem.data());
    const auto* tailBytes = reinterpret_cast<const uint8_t*>(tail.data());
    UChar32 before = 0, after = 0;
    int32_t at = lengthOf(stem);
    if (at > 0) U8_PREV(stemBytes, 0, at, before);
    at = 0;
    if (!tail.empty()) U8_NEXT(tailBytes, at, lengthOf(tail), after);
    return u_charType(before) != U_DECIMAL_DIGIT_NUMBER && u_charType(after) != U_DECIMAL_DIGIT_NUMBER;
}

}  // namespace platform
