// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/posix/listed_spellings.h"

#include <algorithm>

namespace platform::posix {
namespace {

// Answers from a folder's listing whether a name is there only in another letter case. Spellings
// are grouped under their form in ASCII lowercase, with other bytes untouched. moved must follow
// each rename, or the answers go stale.
Text folded(std::string_view name) {
    Text lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace

ListedSpellings::ListedSpellings(const NameList& names) {
    byFolded_.reserve(names.size());
    for (const std::string_view name : names) byFolded_[folded(name)].emplace_back(name);
}

bool ListedSpellings::holdsOnlyAnotherSpellingOf(std::string_view name) const {
    const auto found = byFolded_.find(folded(name));
    if (found == byFolded_.end()) return false;
    // With only "A.txt" listed, "a.txt" gives true, while "A.txt" and "b.txt" give false.
    return std::find(found->second.begin(), found->second.end(), name) == found->second.end();
}

void ListedSpellings::moved(std::string_view from, std::string_view to) {
    if (const auto found = byFolded_.find(folded(from)); found != byFolded_.end()) {
        std::erase(found->second, from);
        // An empty group left behind would make a name that is gone look like another spelling of
        // a listed one.
        if (found->second.empty()) byFolded_.erase(found);
    }
    byFolded_[folded(to)].emplace_back(to);
}

}  // namespace platform::posix
