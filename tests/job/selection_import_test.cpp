// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/selection_import.h"

#include <gtest/gtest.h>

#include "job/status_texts.h"

namespace job {
namespace {

// Checks how a name is cut into base and extension, and how a chosen directory and its names
// become a rename job. The first test calls splitExtension alone; the others run importSelection
// and read the job's lists, table and status line, where the same split shows up as two cells of a
// row. Each test builds its own RenameJob, so nothing carries over between tests. Two of them
// import twice into one job, because an import must also clear what the one before it left.
TEST(SplitExtension, SplitsAtTheLastDotByteAndChangesNoByte) {
    struct Case {
        Text name, baseName, extension;
    };
    const Case cases[] = {
        {"photo.2008.jpg", "photo.2008", ".jpg"},
        {"a.b", "a", ".b"},
        {"scan.JPG", "scan", ".JPG"},
        {".profile", "", ".profile"},
        {"notes.", "notes", "."},
        {"图片.png", "图片", ".png"},
        {"README", "README", ""},
        {"", "", ""},
        {"\xb2\xe2\xca\xd4.txt", "\xb2\xe2\xca\xd4", ".txt"},  // GBK bytes, not UTF-8
    };
    for (const Case& c : cases) {
        SplitName split = splitExtension(c.name);
        EXPECT_EQ(split.baseName, c.baseName) << c.name;
        EXPECT_EQ(split.extension, c.extension) << c.name;
        // The dot stays with the extension, so joining the parts needs no rule: "notes." gives
        // "notes" and ".", while "README" has no dot and is all base.
        EXPECT_EQ(split.baseName + split.extension, c.name);
    }
}

TEST(ImportSelection, BuildsOneRowPerNameInTheGivenOrder) {
    RenameJob job;
    importSelection(job, "/pics", {"b.jpg", "photo.2008.jpg", "README"});

    EXPECT_EQ(job.JobDirectory, "/pics/");
    EXPECT_EQ(job.SelectedNames, (TextList{"b.jpg", "photo.2008.jpg", "README"}));
    // NewNames runs parallel to SelectedNames, with one empty entry per name until a numbering
    // fills it.
    EXPECT_EQ(job.NewNames, (TextList{"", "", ""}));
    // An assertion that ends the test here, since the loop below reads cells by row number.
    ASSERT_EQ(job.RenameTable.rowCount(), 3u);
    const std::array<Text, ColumnCount> expected[] = {
        {"1", "b", "", ".jpg", "/pics/", ""},
        {"2", "photo.2008", "", ".jpg", "/pics/", ""},
        {"3", "README", "", "", "/pics/", ""},
    };
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < ColumnCount; ++column) {
            EXPECT_EQ(job.RenameTable.cell(row, column), expected[row][column]) << row << ',' << column;
        }
    }
    EXPECT_EQ(job.StatusLine.text(), "共选择 3 个文件");
}

TEST(ImportSelection, ReplacesEverythingOfTheEarlierJobButTheRule) {
    RenameJob job;
    importSelection(job, "/old", {"1.a", "2.a", "3.a", "4.a", "5.a"});
    // Leaves traces of a numbering and a walk in row 0, which the second import reuses, so a value
    // that was not cleared would show there.
    job.NewNames.replace(0, "A001");
    job.RenameTable.setCell(0, ColNewName, "A001");
    job.RenameTable.setResult(0, RenameTable::Result::Succeeded);
    job.NumberingRule = {"A", "001", "1"};

    importSelection(job, "/new/", {"x.b", "y.b"});

    EXPECT_EQ(job.JobDirectory, "/new//");  // the separator is appended without looking
    EXPECT_EQ(job.SelectedNames.size(), 2u);
    EXPECT_EQ(job.NewNames, (TextList{"", ""}));
    ASSERT_EQ(job.RenameTable.rowCount(), 2u);
    EXPECT_EQ(job.RenameTable.cell(0, ColNewName), "");
    EXPECT_EQ(job.RenameTable.cell(0, ColResult), "");
    EXPECT_EQ(job.RenameTable.cell(1, ColDirectory), "/new//");
    // The rule is the user's input, not part of the selection, and outlives the import.
    EXPECT_EQ(job.NumberingRule[RulePrefix], "A");
    EXPECT_EQ(job.StatusLine.text(), "共选择 2 个文件");
}

TEST(ImportSelection, OfNoNamesEmptiesTheJobAndKeepsTheDirectory) {
    RenameJob job;
    importSelection(job, "/pics", {"a.jpg", "b.jpg"});
    importSelection(job, "/other", {});
    EXPECT_TRUE(job.SelectedNames.empty());
    EXPECT_TRUE(job.NewNames.empty());
    EXPECT_EQ(job.RenameTable.rowCount(), 0u);
    EXPECT_EQ(job.JobDirectory, "/other/");
    EXPECT_EQ(job.StatusLine.text(), "共选择 0 个文件");
}

TEST(ImportSelection, CountsRowsInDecimalWithoutLeadingZeros) {
    RenameJob job;
    TextList names;
    // Twelve names carry the row number from one digit to two: row 8 reads "9" and row 9 reads
    // "10".
    for (int i = 0; i < 12; ++i) names.push_back("f" + std::to_string(i) + ".x");
    importSelection(job, "/d", names);
    EXPECT_EQ(job.RenameTable.cell(8, ColIndex), "9");
    EXPECT_EQ(job.RenameTable.cell(9, ColIndex), "10");
    EXPECT_EQ(job.StatusLine.text(), "共选择 12 个文件");
}

}  // namespace
}  // namespace job
