// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <string_view>

namespace platform {

// "*" and "?" wildcards, ASCII letters compared without case. "?" is one character: one
// UTF-8 sequence, or one byte where the name is not valid UTF-8. "*.*" matches every name,
// as users of file-type patterns expect; the empty pattern matches nothing.
bool matchesFileType(std::string_view pattern, std::string_view name);

}  // namespace platform
