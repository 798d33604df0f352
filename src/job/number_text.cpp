// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace job {
namespace {

// Turns user text into numbers and back without regard to locale. textToDouble skips blanks and a
// sign, lets from_chars read the digits, and hands a number beyond a double's range to
// outOfRangeValue. textToInt passes that result through doubleToInt32, so text with no number ends
// as 0.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Decides over- or underflow from the digits themselves, for numbers such as "1e400".
double outOfRangeValue(std::string_view number, bool negative) {
    std::size_t exponentAt = number.find_first_of("eE");
    std::string_view mantissa = number.substr(0, exponentAt);
    long long exponent = 0;
    if (exponentAt != std::string_view::npos) {
        std::string_view digits = number.substr(exponentAt + 1);
        bool exponentNegative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
        for (char c : digits) {
            if (!isDigit(c)) break;
            // Stops growing past a billion, so that a long run of digits cannot overflow; the sign
            // of the sum below is settled long before that.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (c - '0');
        }
        if (exponentNegative) exponent = -exponent;
    }
    // The decimal magnitude of the mantissa: the position of its first significant digit.
    long long magnitude = 0;
    // Digits before the point count up from the first that is not 0, zeros just after it count
    // down: "123.4" gives 3, "0.00123" gives -2.
    bool seenPoint = false;
    bool significant = false;
    for (char c : mantissa) {
        if (c == '.') {
            seenPoint = true;
        } else if (c != '0' || significant) {
            significant = true;
            if (!seenPoint) ++magnitude;
        } else if (seenPoint) {
            --magnitude;
        }
        if (significant && seenPoint) break;
    }
    // The number is known to be out of range, so the sum's sign is enough: "1e400" gives 1 + 400,
    // an infinity; "1e-400" gives 1 - 400, a zero.
    if (!significant || magnitude + exponent <= 0) return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}

}  // namespace

double textToDouble(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at])) ++at;
    // The sign is taken here because from_chars refuses a leading "+". A second sign fails the
    // digit test below, so "+-5" gives 0.
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    std::string_view rest = text.substr(at);
    // from_chars would take "inf" and "nan"; only decimal digits count as a number here.
    if (rest.empty() || !(isDigit(rest.front()) || (rest.front() == '.' && rest.size() > 1 && isDigit(rest[1])))) {
        return 0.0;
    }
    double value = 0.0;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Only the part that from_chars matched goes on, without any text after the number.
        return outOfRangeValue(rest.substr(0, static_cast<std::size_t>(end - rest.data())), negative);
    }
    if (error != std::errc{}) return 0.0;
    return negative ? -value : value;
}

std::int32_t doubleToInt32(double value) {
    if (std::isnan(value)) return 0;
    std::int64_t whole;
    constexpr double twoTo63 = 9223372036854775808.0;
    // Both bounds are tested before the cast, which is undefined for a value that 64 bits cannot
    // hold.
    if (value >= twoTo63) {
        whole = std::numeric_limits<std::int64_t>::max();
    } else if (value < -twoTo63) {
        whole = std::numeric_limits<std::int64_t>::min();
    } else {
        whole = static_cast<std::int64_t>(std::trunc(value));
    }
    // Keeps the low 32 bits: 2147483648 becomes -2147483648, and an infinity, saturated above,
    // becomes -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
}

std::int32_t textToInt(std::string_view text) { return doubleToInt32(textToDouble(text)); }

Text intToText(std::int64_t value) {
    // The longest 64-bit value takes 20 characters with its minus, so to_chars has room enough.
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    return Text(digits, end);
}

}  // namespace job
