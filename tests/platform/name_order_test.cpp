// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/names/name_order.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unicode/ucol.h>

#include <QCollator>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "platform/names/collation.h"
#include "platform/names/natural_order.h"
#include "platform/posix/posix_file_system.h"
#include "platform/utf8.h"
#include "support/temp_folder.h"

namespace platform {
namespace {

using Names = std::vector<std::string>;

// Names a folder may hold, of many scripts and forms.
const Names& mixedNames() {
    static const Names names{
        // Chinese, with and without numbers
        "中国.jpg", "照片.jpg", "上海.jpg", "广州.jpg", "春节.jpg", "长城.jpg", "北京.jpg", "阿里.jpg",
        "照片10.jpg", "照片2.jpg", "照片02.jpg", "上海1.jpg", "IMG_照片3.jpg",
        // accents, composed and decomposed
        "é.jpg", "e\xcc\x81.jpg", "e.jpg", "f.jpg", "Émile.jpg", "école.jpg", "ecole.jpg", "Ecole.jpg",
        // Cyrillic and Greek
        "Москва.jpg", "арбуз.jpg", "Яблоко.jpg", "москва.jpg", "Αθήνα.jpg", "ωμέγα.jpg", "βήτα.jpg",
        // full-width and other digits
        "１２.jpg", "３.jpg", "2.jpg", "11.jpg", "١٢.jpg",
        // leading zeros and case
        "a01.jpg", "a1.jpg", "a001.jpg", "A1.jpg", "a10.jpg", "a2.jpg", "readme", "README", "ReadMe",
        // punctuation and symbols
        "photo.jpg", "photo_2.jpg", "photo-2.jpg", "photo 2.jpg", "photo (1).jpg", "~backup", "#1", "a~b", "a:b",
        // not UTF-8 (GBK), and a cut-off sequence
        "\xb2\xe2\xca\xd4.txt", "\xb2\xe2\xca\xd4" "2.txt", "\xb2\xe2\xca\xd4" "10.txt", "\xff", "a\xe5\x9b.jpg",
    };
    return names;
}

QString shown(const std::string& name) { return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())); }

// The order a desktop file manager shows: QCollator of the language in numeric mode, names it
// finds equal by their bytes; names that are not UTF-8 after the rest, in natural order by bytes.
Names desktopOrder(Names names, const char* language) {
    QCollator collator{QLocale(QString::fromLatin1(language))};
    collator.setNumericMode(true);
    const auto valid = std::stable_partition(names.begin(), names.end(), [](const std::string& name) { return isValidUtf8(name); });
    std::sort(names.begin(), valid, [&](const std::string& a, const std::string& b) {
        const int order = collator.compare(shown(a), shown(b));
        return order != 0 ? order < 0 : a < b;
    });
    std::sort(valid, names.end(), naturalLessByBytes);
    return names;
}

// The file list's names, as the file-selection window gets them from a real folder.
Names fileList(const Names& names, const NameOrder& order) {
    test_support::TempFolder folder;
    for (const std::string& name : names) folder.writeFile(name);
    posix::PosixFileSystem fileSystem(order);
    FindState find;
    Names listed;
    for (Text name = fileSystem.findFirst(folder.path() + "/*", find); !name.empty(); name = fileSystem.findNext(find)) {
        if (name != "." && name != "..") listed.push_back(name);
    }
    return listed;
}

TEST(NameOrder, TheFileListFollowsTheDesktopsOrderOfTheLanguage) {
    struct Case {
        const char* locale;
        const char* language;  // of QCollator, the oracle
    };
    for (const Case c : {Case{"zh_CN.UTF-8", "zh_CN"}, Case{"en_US.UTF-8", "en_US"}}) {
        const NameOrder order = NameOrder::forLocale(c.locale);
        ASSERT_TRUE(order.collates()) << c.locale;
        const Names expected = desktopOrder(mixedNames(), c.language);
        EXPECT_EQ(fileList(mixedNames(), order), expected) << c.locale;
        Names oneByOne = mixedNames();
        std::sort(oneByOne.begin(), oneByOne.end(), [&](const auto& a, const auto& b) { return order.less(a, b); });
        EXPECT_EQ(oneByOne, expected) << c.locale;
    }
}

// Guards the oracle: QCollator needs no system locale, ICU carries the language's data. The
// collation reads each character one way: 长 as zhǎng (as in 长大), not cháng (as in 长城).
TEST(NameOrder, ChineseNamesComeInPinyinOrder) {
    const Names expected{"阿里", "北京", "春节", "广州", "上海", "长城", "照片", "中国"};
    Names names{"中国", "照片", "上海", "广州", "春节", "长城", "北京", "阿里"};
    EXPECT_EQ(desktopOrder(names, "zh_CN"), expected);
    NameOrder::forLocale("zh_CN.UTF-8").sort(names);
    EXPECT_EQ(names, expected);
}

TEST(NameOrder, WithoutALanguageKeepsTheNaturalOrderByBytes) {
    Names expected = mixedNames();
    std::sort(expected.begin(), expected.end(), naturalLessByBytes);
    for (const char* locale : {"", "C", "POSIX", "C.UTF-8", "C.utf8"}) {
        const NameOrder order = NameOrder::forLocale(locale);
        EXPECT_FALSE(order.collates()) << locale;
        EXPECT_EQ(fileList(mixedNames(), order), expected) << locale;
    }
}

TEST(NameOrder, TakesTheLocaleFromLcAllThenLcCollateThenLang) {
    struct Case {
        const char* lcAll;
        const char* lcCollate;
        const char* lang;
        bool collates;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},     {nullptr, nullptr, "zh_CN.UTF-8", true},
        {nullptr, "C", "zh_CN.UTF-8", false},   {"", "", "zh_CN.UTF-8", true},
        {"C", "zh_CN.UTF-8", "zh_CN.UTF-8", false}, {"en_US.UTF-8", "C", "C", true},
    };
    const auto set = [](const char* variable, const char* value) {
        if (value) {
            ::setenv(variable, value, 1);
        } else {
            ::unsetenv(variable);
        }
    };
    const std::string saved[] = {getenv("LC_ALL") ? getenv("LC_ALL") : "", getenv("LC_COLLATE") ? getenv("LC_COLLATE") : "",
                                 getenv("LANG") ? getenv("LANG") : ""};
    for (const Case& c : cases) {
        set("LC_ALL", c.lcAll);
        set("LC_COLLATE", c.lcCollate);
        set("LANG", c.lang);
        EXPECT_EQ(NameOrder::fromEnvironment().collates(), c.collates)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcCollate ? c.lcCollate : "-") << " " << (c.lang ? c.lang : "-");
    }
    set("LC_ALL", saved[0].c_str());
    set("LC_COLLATE", saved[1].c_str());
    set("LANG", saved[2].c_str());
}

Names randomNames(const std::string& alphabet, int count, unsigned seed) {
    std::mt19937 random(seed);
    Names names;
    for (int i = 0; i < count; ++i) {
        std::string name;
        for (int length = std::uniform_int_distribution<int>(1, 9)(random); length > 0; --length) {
            name += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
        }
        names.push_back(name);
    }
    return names;
}

// Names of printable ASCII skip ICU's sort keys where the language's table orders them as its
// collation does: checked in every language ICU has.
TEST(NameOrder, TheTableForAsciiNamesAgreesWithTheCollationOfEveryLanguage) {
    std::string printable;
    for (char c = 0x20; c <= 0x7e; ++c) printable += c;
    Names names = randomNames(printable, 600, 3);
    const Names more = randomNames("aAbBcChHyYzZ0012 ._-~", 600, 5);
    names.insert(names.end(), more.begin(), more.end());
    for (const char* special : {"aa", "Aa", "AA", "ch", "Ch", "cH", "h", "i", "y", "z", "ij", "ll", "dz", "a01", "a1", "A1",
                                "a0", "a00", "a", "a0b", "ab", "photo.jpg", "photo_2.jpg"}) {
        names.push_back(special);
    }
    int withTable = 0;
    for (int32_t at = 0; at < ucol_countAvailable(); ++at) {
        const std::string locale = ucol_getAvailable(at);
        const auto collation = Collation::open(locale);
        ASSERT_TRUE(collation) << locale;
        if (!collation->hasAsciiTable()) continue;
        ++withTable;
        Names byTable = names, byCollation = names;
        std::string a, b;
        std::sort(byTable.begin(), byTable.end(), [&](const std::string& left, const std::string& right) {
            EXPECT_TRUE(collation->asciiKey(left, a) && collation->asciiKey(right, b));
            return a != b ? a < b : collation->asciiTieLess(left, right);
        });
        std::sort(byCollation.begin(), byCollation.end(), [&](const std::string& left, const std::string& right) {
            const int order = collation->compare(left, right);
            return order != 0 ? order < 0 : left < right;
        });
        EXPECT_EQ(byTable, byCollation) << locale;
    }
    // The languages of most desktops take the short way.
    for (const char* locale : {"zh_CN", "zh_TW", "en_US", "de_DE", "fr_FR", "ru_RU", "ja_JP", "es_ES", "pt_BR"}) {
        EXPECT_TRUE(Collation::open(locale)->hasAsciiTable()) << locale;
    }
    EXPECT_GT(withTable, 50);
}

// A folder of numbered names keeps its radix sort: its order must be the collation's.
TEST(NameOrder, NumberedFoldersSortInTheCollationsOrder) {
    std::mt19937 random(13);
    const auto numbered = [&](const std::string& stem, const std::string& tail, bool caseVaries) {
        Names names;
        for (int i = 0; i < 2000; ++i) {
            std::string name = stem + std::string(std::uniform_int_distribution<int>(0, 2)(random), '0');
            for (int digits = std::uniform_int_distribution<int>(1, 5)(random); digits > 0; --digits) {
                name += static_cast<char>('0' + std::uniform_int_distribution<int>(0, 9)(random));
            }
            name += tail;
            for (char& c : name) {
                if (caseVaries && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && random() % 4 == 0) c ^= 0x20;
            }
            names.push_back(name);
        }
        return names;
    };
    struct Case {
        const char* behaviour;
        Names names;
    };
    const Case cases[] = {
        {"camera names", numbered("IMG_", ".JPG", false)},
        {"camera names, case varied", numbered("IMG_", ".JPG", true)},
        {"a Chinese stem", numbered("照片", ".jpg", false)},
        {"a full-width digit before the number", numbered("x１", ".jpg", false)},
        {"an Arabic-Indic digit after the number", numbered("x", "٣.jpg", false)},
        {"a stem that Danish orders by its case", numbered("aa", "", true)},
        {"no stem, no tail", numbered("", "", false)},
        {"a GBK stem, not UTF-8", numbered("\xd5\xd5\xc6\xac", ".jpg", true)},
    };
    for (const char* locale : {"zh_CN", "en_US", "da_DK", "cs_CZ"}) {
        const NameOrder order = NameOrder::forLocale(locale);
        for (const Case& c : cases) {
            Names expected = c.names;
            std::sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) { return order.less(a, b); });
            Names sorted = c.names;
            order.sort(sorted);
            EXPECT_EQ(sorted, expected) << locale << ": " << c.behaviour;
        }
    }
}

// The sort builds each key once; its order must be the comparison's, for every way it takes.
TEST(NameOrder, SortAgreesWithTheComparisonOnManyRandomNames) {
    const Names ascii = randomNames("aAbB0019._- ~", 3000, 17);
    Names mixed = randomNames("aA09._照片中国éeЯя１", 3000, 19);
    Names withInvalid = ascii;
    for (const std::string& name : randomNames("a1\xb2\xe2\xff", 300, 23)) withInvalid.push_back(name);
    for (std::string& name : mixed) {
        // Random bytes of multi-byte characters: some names come out not UTF-8.
        if (name.size() > 3 && name[0] == 'a') name.erase(1, 1);
    }
    // Long beginnings shared by many, that differ only in case or zeros, or end where the sort
    // holds eight or sixteen bytes of a key: the bytes that decide lie beyond those held.
    const std::string stems[] = {"", "Holiday 2024 - ", "HOLIDAY 2024 - ", "Holiday 2024 - Beach", "IMG_0000000",
                                 "aaaaaaa", "aaaaaaaa", "AAAAAAAA", "aaaaaaaaaaaaaaa", "a0000000b", "a 1 2 3 4 5 6 7 8"};
    Names shared = randomNames("aAbB0019._- ~", 3000, 37);
    for (std::size_t i = 0; i < shared.size(); ++i) shared[i] = stems[i % std::size(stems)] + shared[i];
    // A number longer than the collation reads as one: that folder takes ICU's keys instead.
    Names longNumber = shared;
    longNumber.push_back("a" + std::string(300, '7'));
    for (const char* locale : {"zh_CN", "en_US", "da_DK"}) {
        const NameOrder order = NameOrder::forLocale(locale);
        for (const Names* names : std::initializer_list<const Names*>{&ascii, &mixed, &withInvalid, &shared, &longNumber}) {
            Names expected = *names;
            std::sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) { return order.less(a, b); });
            Names sorted = *names;
            order.sort(sorted);
            EXPECT_EQ(sorted, expected) << locale;
        }
    }
}

// A large folder's keys are made on a thread of their own while it is read, a batch of names
// at a time; a name without a key in a later batch sends the order back to keys made anew.
// Either way the order is that of the whole list sorted at once.
TEST(OrderedReading, GivesTheOrdersOwnOrderOfEveryName) {
    const Names ascii = randomNames("aAbBzZ0019._- ~", 20'000, 41);
    Names chineseLate = ascii;
    chineseLate.insert(chineseLate.begin() + 15'000, "照片10.jpg");
    Names longNumberLate = ascii;
    longNumberLate.push_back("a" + std::string(300, '7'));
    Names notUtf8Late = ascii;
    notUtf8Late.insert(notUtf8Late.begin() + 9'000, "\xb2\xe2\xca\xd4.txt");
    const Names few = randomNames("aAbB0019._- ~", 100, 43);
    Names numbered;
    for (int i = 0; i < 12'000; ++i) {
        numbered.push_back((i % 3 == 0 ? "IMG_" : "img_") + std::to_string(i * 7919 % 12'000) + ".jpg");
    }
    Names numberedButOneLate = numbered;
    numberedButOneLate.insert(numberedButOneLate.begin() + 10'000, "IMG_12.jpg.bak");
    // The folder's size, which room is made for: none given, or too small for the names.
    struct Case {
        const char* behaviour;
        const Names& names;
        std::int64_t folderSize;
    };
    const Case cases[] = {
        {"ASCII names", ascii, 1 << 20},
        {"ASCII names, the folder's size unknown", ascii, 0},
        {"a Chinese name in a later batch", chineseLate, 4096},
        {"a number too long for one in the last batch", longNumberLate, 1 << 20},
        {"a name that is not UTF-8 in a later batch", notUtf8Late, 1 << 20},
        {"fewer names than a batch", few, 4096},
        {"numbered names", numbered, 1 << 20},
        {"numbered names but one in a later batch", numberedButOneLate, 1 << 20},
    };
    for (const char* locale : {"zh_CN", "da_DK", "C"}) {
        const NameOrder order = NameOrder::forLocale(locale);
        for (const Case& c : cases) {
            OrderedReading reading(order);
            reading.reserveForFolder(c.folderSize);
            for (const std::string& name : c.names) reading.add(name);
            Names expected = c.names;
            order.sort(expected);
            EXPECT_EQ(toTexts(reading.finish()), expected) << locale << ": " << c.behaviour;
        }
    }
}

// A folder large enough that the keys, the sort and the gathering are shared among threads
// where the machine has more than one core: the same order as one comparison at a time.
TEST(NameOrder, SortOfALargeFolderAgreesWithTheComparison) {
    const Names ascii = randomNames("aAbBzZ0019._- ~", 40'000, 29);
    const Names mixed = randomNames("aA09._照片中国éeЯя１", 40'000, 31);
    for (const char* locale : {"zh_CN", "C"}) {
        const NameOrder order = NameOrder::forLocale(locale);
        for (const Names* names : std::initializer_list<const Names*>{&ascii, &mixed}) {
            Names expected = *names;
            std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) { return order.less(a, b); });
            Names sorted = *names;
            order.sort(sorted);
            EXPECT_EQ(sorted, expected) << locale;
        }
    }
}

}  // namespace
}  // namespace platform
