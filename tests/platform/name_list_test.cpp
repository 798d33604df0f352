// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/name_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
namespace {

using Texts = std::vector<std::string>;

// Checks NameList against plain vectors of strings: a list is built, read back by index or through
// toTexts, and compared with the names expected. The first test covers building, reading and
// equality. The second runs a table of changes, each on a fresh list of three names, and then adds
// one more name to see that the changed list can still grow.
TEST(NameList, KeepsEveryNameByteForByteInItsPlace) {
    // The length 10 is needed because a string built from the literal alone would end at the NUL,
    // after three bytes. One empty name stands between others and one at the end, where back()
    // must give it rather than the name before.
    const Texts names{"a.jpg", "", std::string("nul\0inside", 10), "\xb2\xe2.txt", std::string(255, 'x'), ""};
    NameList list(names);
    ASSERT_EQ(list.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(list[i], names[i]) << i;
    EXPECT_EQ(toTexts(list), names);
    EXPECT_EQ(list.back(), "");
    EXPECT_EQ(list, NameList(names));
    EXPECT_NE(list, NameList({"a.jpg", "", "nul"}));
    // The same bytes cut in other places are other names.
    EXPECT_NE(NameList({"ab", "c"}), NameList({"a", "bc"}));
}

TEST(NameList, ChangesKeepTheOtherNames) {
    struct Case {
        const char* behaviour;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer.
        void (*change)(NameList&);
        Texts expected;
    };
    const Case cases[] = {
        {"a longer name", [](NameList& l) { l.replace(1, "longer"); }, {"a", "longer", "c"}},
        {"a shorter name", [](NameList& l) { l.replace(0, ""); }, {"", "bb", "c"}},
        {"the last name", [](NameList& l) { l.replace(2, "zz"); }, {"a", "bb", "zz"}},
        {"fewer names", [](NameList& l) { l.resize(1); }, {"a"}},
        {"none", [](NameList& l) { l.resize(0); }, {}},
        {"more, empty", [](NameList& l) { l.resize(5); }, {"a", "bb", "c", "", ""}},
        {"one added", [](NameList& l) { l.push_back("d"); }, {"a", "bb", "c", "d"}},
        {"cleared", [](NameList& l) { l.clear(); }, {}},
        {"a list appended", [](NameList& l) { l.append(NameList{"", "dd"}); }, {"a", "bb", "c", "", "dd"}},
        {"an empty list appended", [](NameList& l) { l.append(NameList()); }, {"a", "bb", "c"}},
        {"the first removed", [](NameList& l) { l.removeFirst(1); }, {"bb", "c"}},
        {"the first two removed", [](NameList& l) { l.removeFirst(2); }, {"c"}},
        {"all removed", [](NameList& l) { l.removeFirst(3); }, {}},
        {"none removed", [](NameList& l) { l.removeFirst(0); }, {"a", "bb", "c"}},
        {"places of another list, the first among them",
         [](NameList& l) {
             // Places may repeat and come in any order: 2, 0, 2, 1 take "zzz", "x", "zzz" and ""
             // from the other list.
             const std::uint32_t places[] = {2, 0, 2, 1};
             l.appendPlaces(NameList{"x", "", "zzz"}, places, 4);
         },
         {"a", "bb", "c", "zzz", "x", "zzz", ""}},
        {"no places",
         [](NameList& l) {
             // Place 0 exists in the other list, so "x" would show up if the count of 0 were not
             // obeyed.
             const std::uint32_t place = 0;
             l.appendPlaces(NameList{"x"}, &place, 0);
         },
         {"a", "bb", "c"}},
        {"places of an emptied list",
         [](NameList& l) {
             const std::uint32_t places[] = {1, 0};
             l.clear();
             l.appendPlaces(NameList{"x", "yy"}, places, 2);
         },
         {"yy", "x"}},
    };
    for (const Case& c : cases) {
        NameList list{"a", "bb", "c"};
        c.change(list);
        EXPECT_EQ(toTexts(list), c.expected) << c.behaviour;
        list.push_back("after");
        EXPECT_EQ(list.back(), "after") << c.behaviour;
    }
}

}  // namespace
}  // namespace platform
