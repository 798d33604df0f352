// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <string_view>
#include <unordered_map>

#include "platform/name_list.h"
#include "platform/text.h"

namespace platform::posix {

// The names of a folder as its listing held them, found whatever the case of their ASCII
// letters: where looking a spelling up would leave it behind (kio-fuse), whether a name is
// another spelling of a listed one is answered here instead.
class ListedSpellings {
public:
    explicit ListedSpellings(const NameList& names);

    // Whether the listing holds the name in another spelling and not as it is.
    bool holdsOnlyAnotherSpellingOf(std::string_view name) const;
    // The entry listed as `from` is now listed as `to`.
    void moved(std::string_view from, std::string_view to);

private:
    // Each name with its letters folded, to the spellings of it listed; nearly always one.
    std::unordered_map<Text, TextList> byFolded_;
};

}  // namespace platform::posix
