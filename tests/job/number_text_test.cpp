// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace job {
namespace {

// Pins down how text and doubles become 32-bit integers and how such integers are written back.
// Conversion to an integer never reports an error: input without a leading number counts as 0.
// Larger values are cut toward zero, held within 64 bits and then reduced to their low 32 bits,
// and the text cases and the double cases expect the same outcome.
struct ConversionCase {
    std::string text;
    std::int32_t expected;
};

TEST(TextToInt, ConvertsEveryKindOfInputWithoutFailing) {
    // 4294967297 is 2^32 + 1, so its low 32 bits are 1. 12345678901234567890 exceeds 2^63 - 1 and
    // is held there; the low 32 bits of that are all ones, which reads as -1. On the negative side
    // the limit is -2^63, whose low 32 bits are 0.
    const ConversionCase cases[] = {
        {"001", 1},
        {"1", 1},
        {"2.9", 2},
        {"-2.9", -2},
        {"+7", 7},
        {"  42", 42},
        {"\t-3", -3},
        {"12abc", 12},
        {"1e3", 1000},
        {".5", 0},
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"-", 0},
        {"nan", 0},
        {"inf", 0},
        {"-inf", 0},
        {"1e-400", 0},
        // Whole numbers keep their low 32 bits, wrapping like two's complement.
        {"2147483648", std::numeric_limits<std::int32_t>::min()},
        {"4294967297", 1},
        {"-4294967295", 1},
        // Beyond 64 bits the cut saturates before the low 32 bits are kept.
        {"12345678901234567890", -1},
        {"1e400", -1},
        {"-1e400", 0},
        {"100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
         -1},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(textToInt(text), expected) << '"' << text << '"';
}

TEST(DoubleToInt32, CutsTowardZeroAndSaturatesOutside64Bits) {
    EXPECT_EQ(doubleToInt32(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(doubleToInt32(-0.999), 0);
    EXPECT_EQ(doubleToInt32(2147483647.0 + 1.0), std::numeric_limits<std::int32_t>::min());
    // -2147483649 still fits 64 bits, and its low 32 bits are 0x7FFFFFFF, the largest positive
    // value.
    EXPECT_EQ(doubleToInt32(-2147483648.0 - 1.0), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(doubleToInt32(std::numeric_limits<double>::infinity()), -1);
    EXPECT_EQ(doubleToInt32(-std::numeric_limits<double>::infinity()), 0);
}

TEST(IntToText, WritesPlainDecimalDigits) {
    EXPECT_EQ(intToText(0), "0");
    EXPECT_EQ(intToText(10), "10");
    EXPECT_EQ(intToText(-5), "-5");
    // The smallest value has no positive counterpart in 32 bits, so negating it before writing the
    // digits would overflow.
    EXPECT_EQ(intToText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

}  // namespace
}  // namespace job
