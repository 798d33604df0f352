// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/name_list.h"

namespace platform {

// "*" and "?" wildcards, ASCII letters compared without case. "?" is one character: one
// UTF-8 sequence, or one byte where the name is not valid UTF-8. "*.*" matches every name,
// as users of file-type patterns expect; the empty pattern matches nothing.
bool matchesFileType(std::string_view pattern, std::string_view name);

// Natural order without case: IMG_2 before IMG_10, "a" beside "A". Names that differ
// only in case fall back to byte order, so the order is total.
bool naturalLess(std::string_view left, std::string_view right);

// Sorts in natural order, building each name's sort key once rather than per comparison.
void sortNaturally(NameList& names);
void sortNaturally(std::vector<std::string>& names);

}  // namespace platform
