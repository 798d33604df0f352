// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/numbering.h"

#include <gtest/gtest.h>

#include <map>

#include "job/selection_import.h"

namespace job {
namespace {

// Checks the new names that applyNumbering derives from a rule of prefix, start text and
// increment. importRows fills a job with made-up names, without touching a disk, and has to run
// first because numbering goes by the rows of the table. Each name is the prefix, a run of zeros,
// and the running number. The length of that run comes from the bytes of the start text and the
// row counter, not from the width of the number itself.
void importRows(RenameJob& job, std::size_t rows) {
    TextList names;
    for (std::size_t i = 0; i < rows; ++i) names.push_back("f" + std::to_string(i) + ".jpg");
    importSelection(job, "/d", std::move(names));
}

struct NumberingCase {
    const char* behaviour;
    // Prefix, start text and increment, all as text, so that a case can also pass what is no
    // number.
    std::array<Text, 3> rule;
    std::size_t rows;
    std::map<std::size_t, Text> expected;  // row counted from 1 -> new name
};

TEST(ApplyNumbering, FollowsTheRuleRowByRow) {
    // With start text "001" rows 1 to 9 get two zeros, rows 10 to 99 one, and later rows none. At
    // increment 2, row 6 has the number 1 + 5 * 2 = 11 and still two zeros, hence "A0011"; row 10
    // has 19 and one zero, hence "A019". "2.9" has three bytes, so two zeros, and the value 2.
    const NumberingCase cases[] = {
        {"default rule on 12 rows",
         {"A", "001", "1"},
         12,
         {{1, "A001"}, {2, "A002"}, {9, "A009"}, {10, "A010"}, {11, "A011"}, {12, "A012"}}},
        {"default rule past 100 and 1000",
         {"A", "001", "1"},
         1000,
         {{99, "A099"}, {100, "A100"}, {1000, "A1000"}}},
        {"increment 2: the zero run follows the row counter",
         {"A", "001", "2"},
         11,
         {{1, "A001"}, {2, "A003"}, {5, "A009"}, {6, "A0011"}, {9, "A0017"}, {10, "A019"}, {11, "A021"}}},
        {"one-byte start text has no zeros", {"X", "5", "2"}, 4, {{1, "X5"}, {2, "X7"}, {3, "X9"}, {4, "X11"}}},
        {"five-digit start text across every threshold",
         {"A", "00001", "1"},
         10001,
         {{1, "A00001"},
          {9, "A00009"},
          {10, "A00010"},
          {99, "A00099"},
          {100, "A00100"},
          {999, "A00999"},
          {1000, "A01000"},
          {9999, "A09999"},
          {10000, "A10000"},
          {10001, "A10001"}}},
        {"increment 0 repeats the start number",
         {"A", "001", "0"},
         101,
         {{1, "A001"}, {9, "A001"}, {10, "A01"}, {99, "A01"}, {100, "A1"}, {101, "A1"}}},
        {"increment -1 puts the minus sign after the zeros",
         {"A", "001", "-1"},
         4,
         {{1, "A001"}, {2, "A000"}, {3, "A00-1"}, {4, "A00-2"}}},
        {"empty prefix", {"", "001", "1"}, 2, {{1, "001"}, {2, "002"}}},
        {"empty start text", {"B", "", "1"}, 3, {{1, "B0"}, {2, "B1"}, {3, "B2"}}},
        {"start text 2.9 counts its bytes and cuts its value", {"A", "2.9", "1"}, 2, {{1, "A002"}, {2, "A003"}}},
        {"a double-byte start text gives one zero per extra byte",
         {"A", "\xd2\xbb", "1"},
         2,
         {{1, "A00"}, {2, "A01"}}},
        {"a three-byte start text gives two zeros and the value 0", {"P", "一", "1"}, 2, {{1, "P000"}, {2, "P001"}}},
        {"letters in the increment give 0", {"A", "7", "x"}, 3, {{1, "A7"}, {3, "A7"}}},
        {"the running number wraps at 32 bits",
         {"W", "2147483647", "1"},
         2,
         {{1, "W0000000002147483647"}, {2, "W000000000-2147483648"}}},
    };
    for (const NumberingCase& c : cases) {
        RenameJob job;
        importRows(job, c.rows);
        job.NumberingRule = c.rule;
        applyNumbering(job);
        for (const auto& [row, name] : c.expected) {
            // Rows in the cases count from 1, the lists from 0. A name is held both in NewNames
            // and in the table, and the two must agree.
            EXPECT_EQ(job.NewNames[row - 1], name) << c.behaviour << ", row " << row;
            EXPECT_EQ(job.RenameTable.cell(row - 1, ColNewName), name) << c.behaviour << ", row " << row;
        }
    }
}

TEST(ApplyNumbering, ASecondRunReplacesEveryName) {
    RenameJob job;
    importRows(job, 3);
    job.NumberingRule = {"A", "001", "1"};
    applyNumbering(job);
    job.NumberingRule = {"Z", "7", "3"};
    applyNumbering(job);
    // The numbers are 7, 7 + 3 and 7 + 6, and the one-byte start text adds no zeros; nothing of
    // the first run remains.
    EXPECT_EQ(job.NewNames, (TextList{"Z7", "Z10", "Z13"}));
    EXPECT_EQ(job.RenameTable.cell(2, ColNewName), "Z13");
}

TEST(ApplyNumbering, NamesOnlyTheRowsTheTableHolds) {
    RenameJob job;
    importRows(job, 3);
    // Deleting the rows leaves three selected files behind. Numbering follows the row count, now
    // 0, so their new names stay empty.
    job.RenameTable.deleteAllRows();
    job.NumberingRule = {"A", "001", "1"};
    applyNumbering(job);
    EXPECT_EQ(job.NewNames, (TextList{"", "", ""}));
}

// Bytes count, not characters: "一" takes three bytes in UTF-8. The empty text is a case of its
// own, since 0 - 1 in an unsigned size would wrap to a huge count.
TEST(MakeZeroRun, HasOneZeroLessThanTheTextHasBytes) {
    EXPECT_EQ(makeZeroRun(""), "");
    EXPECT_EQ(makeZeroRun("7"), "");
    EXPECT_EQ(makeZeroRun("001"), "00");
    EXPECT_EQ(makeZeroRun("一"), "00");
}

}  // namespace
}  // namespace job
