// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/name_list.h"

namespace platform {

// Orders names whose keys are equal.
using TieLess = std::function<bool(std::string_view, std::string_view)>;

// The places `which` of names, ordered by their keys (keys[i] is the key of names[which[i]]):
// by the keys' bytes, and names of equal keys by tieLess, else by their own bytes.
std::vector<std::uint32_t> orderByKeys(const NameList& keys, const std::vector<std::uint32_t>& which,
                                       const NameList& names, const TieLess& tieLess = {});

// The names at these places, in this order.
NameList gathered(const NameList& names, const std::vector<std::uint32_t>& order);

}  // namespace platform
