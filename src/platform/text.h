// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Bytes exactly as the file system gives them (UTF-8 on Linux, but never assumed valid).
using Text = std::string;
using TextList = std::vector<Text>;

inline constexpr char PathSeparator = '/';

// Only ASCII letters have a case where names are compared without it: in file-type patterns,
// in natural order and on volumes that ignore case.
inline constexpr char foldedCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool equalFoldingCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char l, char r) { return foldedCase(l) == foldedCase(r); });
}

}  // namespace platform
