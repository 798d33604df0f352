// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstdint>
#include <vector>

#include "platform/name_list.h"

namespace platform {

// The places `which` of names, ordered by their keys (keys[i] is the key of names[which[i]]):
// by the keys' bytes, and names of equal keys by their own bytes, so the order is total.
std::vector<std::uint32_t> orderByKeys(const NameList& keys, const std::vector<std::uint32_t>& which,
                                       const NameList& names);

// The names at these places, in this order.
NameList gathered(const NameList& names, const std::vector<std::uint32_t>& order);

}  // namespace platform
