// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/name_list.h"

namespace platform {

// Natural order by bytes, the order without a language (C and POSIX locales): IMG_2 before
// IMG_10, ASCII letters without case, "2" before "02"; other characters by their bytes. Names
// that differ only in case fall back to byte order, so the order is total.
bool naturalLessByBytes(std::string_view left, std::string_view right);
void sortNaturallyByBytes(NameList& names);

// A key whose byte order is the natural order by bytes.
std::string naturalSortKey(std::string_view name);

// How a folder of numbered names (one stem, one run of ASCII digits, one tail, alike but for
// the digits and ASCII letter case) is ordered: by the numbers' values, then as follows.
struct NumberedOrder {
    // Names that differ only in their run of zeros: the longer run first, where the order
    // falls back to bytes ("IMG_01" before "IMG_1"); else the shorter first.
    bool moreZerosFirst = false;
    // Whether the stems and tails may differ in ASCII letter case and still order by number alone.
    bool caseMayVary = true;
    // Whether the order takes these as stem and tail; all are taken where unset.
    std::function<bool(std::string_view stem, std::string_view tail)> takes;
    // Orders names of one number that differ in letter case.
    std::function<bool(std::string_view, std::string_view)> less = naturalLessByBytes;
};

// Sorts such a folder by a radix sort of one word a name. False, with the names as they were,
// where the names are not all of that form, or the order does not take them.
bool sortNumbered(NameList& names, const NumberedOrder& order);

}  // namespace platform
