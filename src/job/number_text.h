// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstdint>
#include <string_view>

#include "platform/text.h"

namespace job {

using platform::Text;

// The longest leading decimal number of the text, blanks skipped before it, whatever the
// user's locale. No number gives 0; a magnitude beyond a double gives an infinity.
double textToDouble(std::string_view text);

// Cut toward zero to 64 bits (saturating, NaN as 0), then the low 32 bits as signed.
std::int32_t doubleToInt32(double value);

std::int32_t textToInt(std::string_view text);

Text intToText(std::int64_t value);

}  // namespace job
