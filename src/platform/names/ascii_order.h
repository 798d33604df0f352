// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/name_list.h"

namespace platform {

class Collation;

// The places of the names in the collation's order, where every name is printable ASCII and
// the collation has its ASCII table: by the table's keys, names of equal keys by
// asciiTieLess. Nothing where a name is not such, or the keys would not fit in 4 GiB.
std::optional<std::vector<std::uint32_t>> orderAsciiNames(const Collation& collation, const NameList& names);

}  // namespace platform
