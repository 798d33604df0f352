// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/names/name_matching.h"
#include "platform/names/natural_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

namespace platform {
namespace {

// Tests wildcard matching of file names and the natural order by bytes. Matching runs through one
// table of pattern, name and answer. For the order, naturalLessByBytes is the reference: names
// sorted with it by std::sort must equal what sortNaturallyByBytes makes of the same names in a
// NameList, for a fixed list, random names and folders of numbered names. The last test checks the
// reference itself, since a sort needs a strict order to have one right answer.
TEST(MatchesFileType, FollowsWildcardsWithoutCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // "*.*" also takes names without a dot, such as "README", while "*.jpg" still needs its dot.
    // The row with many "a" and no "b" can share the letters among the stars in a great many ways,
    // which makes a matcher that tries them all very slow.
    const Case cases[] = {
        {"*.jpg", "a.jpg", true},
        {"*.jpg", "A.JPG", true},
        {"*.jpg", "a.jpeg", false},
        {"*.jpg", ".jpg", true},
        {"*.jpg", "a.jpg.txt", false},
        {"*.*", "README", true},
        {"*.*", ".", true},
        {"*", "anything", true},
        {"?.txt", "a.txt", true},
        {"?.txt", "ab.txt", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
        {"", "a", false},
        {"图*.png", "图片.PNG", true},
        {"\xb2*", "\xb2\xe2.txt", true},
        // "?" is one character, whatever its length in bytes.
        {"?.txt", "图.txt", true},
        {"??.txt", "图.txt", false},
        {"*??.txt", "图.txt", false},
        {"?", "é", true},
        {"?", "😀", true},
        {"???", "a图😀", true},
        {"?*?", "图", false},
        {"图?", "图片", true},
        // Where the name is not UTF-8, "?" is one byte.
        {"??.txt", "\xb2\xe2.txt", true},
        {"?.txt", "\xb2\xe2.txt", false},
        {"??", "\xe5\x9b", true},                        // a cut-off sequence
        {"??", "\xc0\xaf", true},                        // an overlong "/"
        {"???", "\xed\xa0\x80", true},                  // a surrogate
        {"????", "\xf4\x90\x80\x80", true},            // beyond U+10FFFF
        {"?", "\xf0\x9f\x98", false},
    };
    for (const Case& c : cases) EXPECT_EQ(matchesFileType(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
}

TEST(NaturalOrderByBytes, OrdersNumbersByValueAndLettersWithoutCase) {
    std::vector<std::string> names{"IMG_10.jpg", "img_2.jpg", "IMG_1.jpg", "b", "A", "a", "IMG_02.jpg",
                                   "x99999999999999999999999", "x100000000000000000000000", "", "\xff"};
    // "img_2.jpg" comes before "IMG_02.jpg" although "I" is the lower byte: between equal numbers,
    // fewer leading zeros decide before letter case does. The two long numbers do not fit in 64
    // bits, so their order cannot come from machine integers.
    const std::vector<std::string> expected{"", "A", "a", "b", "IMG_1.jpg", "img_2.jpg", "IMG_02.jpg", "IMG_10.jpg",
                                            "x99999999999999999999999", "x100000000000000000000000", "\xff"};
    std::vector<std::string> sortedOneByOne = names;
    std::sort(sortedOneByOne.begin(), sortedOneByOne.end(), naturalLessByBytes);
    EXPECT_EQ(sortedOneByOne, expected);
    NameList list(names);
    sortNaturallyByBytes(list);
    EXPECT_EQ(toTexts(list), expected);
}

TEST(NaturalOrderByBytes, SortAgreesWithTheComparisonOnManyRandomNames) {
    std::mt19937 random(7);
    // The doubled 0 makes leading zeros frequent, and \xb2 is not UTF-8 on its own.
    const std::string alphabet = "aAbB0019._-\xb2";
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i) {
        std::string name = i % 3 == 0 ? "IMG_" : i % 3 == 1 ? "img_" : "";
        for (int length = std::uniform_int_distribution<int>(0, 8)(random); length > 0; --length) {
            name += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
        }
        names.push_back(name);
    }
    std::vector<std::string> expected = names;
    // std::sort may swap names it finds equal, but this order ties only identical strings, so
    // duplicates such as a bare "IMG_" cannot make the two results differ.
    std::sort(expected.begin(), expected.end(), naturalLessByBytes);
    NameList list(names);
    sortNaturallyByBytes(list);
    EXPECT_EQ(toTexts(list), expected);
}

// Folders of numbered names take a shorter way to the same order; sets that only nearly have
// that form (a second run of digits, another stem, numbers too long for 64 bits) must not.
TEST(NaturalOrderByBytes, NumberedFoldersSortAsTheComparisonOrders) {
    std::mt19937 random(11);
    // The generator is captured by reference, so each call goes on in the same sequence and the
    // sets differ from one another.
    const auto numbered = [&](const std::string& stem, const std::string& tail, int longestNumber,
                              bool caseVaries = true) {
        std::vector<std::string> names;
        for (int i = 0; i < 3000; ++i) {
            // Up to two zeros go before the random digits, so equal values appear in different
            // lengths, such as 7, 07 and 007.
            std::string name = stem + std::string(std::uniform_int_distribution<int>(0, 2)(random), '0');
            for (int digits = std::uniform_int_distribution<int>(1, longestNumber)(random); digits > 0; --digits) {
                name += static_cast<char>('0' + std::uniform_int_distribution<int>(0, 9)(random));
            }
            name += tail;
            // Some names differ from others only in letter case.
            for (char& c : name) {
                // In ASCII, 0x20 is the one bit between the two cases of a letter. The cast is
                // needed because isalpha is undefined for a negative char.
                if (caseVaries && std::isalpha(static_cast<unsigned char>(c)) && random() % 4 == 0) c ^= 0x20;
            }
            names.push_back(name);
        }
        return names;
    };
    struct Case {
        const char* behaviour;
        std::vector<std::string> names;
    };
    std::vector<Case> cases{
        {"camera names", numbered("IMG_", ".JPG", 6)},
        {"camera names, one spelling", numbered("IMG_", ".JPG", 6, false)},
        {"no stem, no tail", numbered("", "", 4)},
        {"numbers of up to 19 digits", numbered("scan", ".tif", 19)},
        {"numbers longer than 64 bits", numbered("scan", ".tif", 24)},
    };
    Case secondRun{"one name with a second run of digits", numbered("IMG_", ".jpg", 5)};
    // The odd name goes in last, after 3000 that fit the form, so looking at the first names alone
    // would not reveal it.
    secondRun.names.push_back("IMG_12_3.jpg");
    cases.push_back(secondRun);
    Case otherStem{"one name with another stem", numbered("IMG_", ".jpg", 5)};
    otherStem.names.push_back("DSC_0001.jpg");
    cases.push_back(otherStem);
    Case noDigits{"one name without digits", numbered("IMG_", ".jpg", 5)};
    noDigits.names.push_back("IMG_.jpg");
    cases.push_back(noDigits);
    Case longZeroRun{"one name with a run of 300 zeros", numbered("IMG_", ".jpg", 5, false)};
    // The value is only 7, yet it is written with 301 digits.
    longZeroRun.names.push_back("IMG_" + std::string(300, '0') + "7.jpg");
    cases.push_back(longZeroRun);

    for (Case& c : cases) {
        std::vector<std::string> expected = c.names;
        std::sort(expected.begin(), expected.end(), naturalLessByBytes);
        NameList list(c.names);
        sortNaturallyByBytes(list);
        EXPECT_EQ(toTexts(list), expected) << c.behaviour;
    }
}

TEST(NaturalOrderByBytes, IsAStrictOrder) {
    // "/" and ":" are the bytes just below "0" and just above "9", so they test both ends of the
    // digit range. "0" and "00" have one value and differ only in length.
    const std::vector<std::string> names{"a1", "A1", "a01", "a1b", "a", "1", "01", "a10", "A2", "a-1", "a/", "a:",
                                         "0", "00", "", std::string(300, '7'), std::string(301, '7')};
    for (const auto& x : names) {
        EXPECT_FALSE(naturalLessByBytes(x, x)) << x;
        for (const auto& y : names) {
            if (x != y) {
                // Exactly one direction must hold for two different names. If leading zeros were
                // ignored, for example, "a1" and "a01" would tie and both calls would give false.
                EXPECT_NE(naturalLessByBytes(x, y), naturalLessByBytes(y, x)) << x << " / " << y;
            }
        }
    }
}

}  // namespace
}  // namespace platform
