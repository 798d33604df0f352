// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <string>
#include <vector>

namespace platform {

// Bytes exactly as the file system gives them (UTF-8 on Linux, but never assumed valid).
using Text = std::string;
using TextList = std::vector<Text>;

inline constexpr char PathSeparator = '/';

}  // namespace platform
