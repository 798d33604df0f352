// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/name_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace job {
namespace {

std::string folded(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return name;
}

// Entries are renamed again and again, as a played walk renames them, so that taking entries
// out moves others back within their runs, also around the end of the table: every lookup
// must still find exactly what a plain map finds.
TEST(NameIndex, FindsWhatAMapFindsThroughManyRenames) {
    for (const bool ignoresCase : {false, true}) {
        std::mt19937 random(ignoresCase ? 3 : 5);
        const auto randomName = [&] {
            const std::string letters = "aAbB1.";
            std::string name;
            for (int length = std::uniform_int_distribution<int>(1, 4)(random); length > 0; --length) {
                name += letters[std::uniform_int_distribution<std::size_t>(0, letters.size() - 1)(random)];
            }
            return name;
        };
        const auto key = [&](const std::string& name) { return ignoresCase ? folded(name) : name; };

        constexpr NameIndex::Entry Entries = 200;
        std::vector<std::string> names(Entries);
        std::map<std::string, NameIndex::Entry> expected;
        NameIndex index(Entries, ignoresCase, [&names](NameIndex::Entry entry) { return std::string_view(names[entry]); });
        std::vector<bool> indexed(Entries, false);
        for (NameIndex::Entry entry = 0; entry < Entries; ++entry) {
            names[entry] = randomName();
            const auto [at, added] = expected.emplace(key(names[entry]), entry);
            EXPECT_EQ(index.insert(entry, names[entry]), at->second) << names[entry];
            indexed[entry] = added;
        }
        for (int step = 0; step < 20000; ++step) {
            const auto entry = std::uniform_int_distribution<NameIndex::Entry>(0, Entries - 1)(random);
            if (indexed[entry]) {
                // By another spelling, where that finds it.
                index.erase(entry, ignoresCase ? folded(names[entry]) : names[entry]);
                expected.erase(key(names[entry]));
            }
            names[entry] = randomName();
            const auto [at, added] = expected.emplace(key(names[entry]), entry);
            ASSERT_EQ(index.insert(entry, names[entry]), at->second) << "step " << step;
            indexed[entry] = added;

            const std::string wanted = randomName();
            const auto found = expected.find(key(wanted));
            ASSERT_EQ(index.find(wanted), found == expected.end() ? NameIndex::NoEntry : found->second)
                << "step " << step << ": " << wanted;
        }
    }
}

}  // namespace
}  // namespace job
