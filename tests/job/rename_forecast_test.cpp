// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/rename_forecast.h"

#include <gtest/gtest.h>

#include <map>

#include "job/numbering.h"
#include "job/rename_walk.h"
#include "job/selection_import.h"
#include "job/status_texts.h"
#include "platform/posix/posix_file_system.h"
#include "support/temp_folder.h"

namespace job {
namespace {

using Warnings = std::map<std::size_t, Text>;

// Checks the forecast that tells, before anything is renamed, which rows will fail and why. Most
// tests write the folder listing by hand, so they can pose volumes with different rules on case,
// encoding and folders without having such a volume. forecastFailures weighs the job against that
// listing, and asMap keys its warnings by row for comparison. The last test works on real files:
// it marks the table, runs the walk and compares each mark with the recorded result.
Warnings asMap(const std::vector<RowWarning>& warnings) {
    Warnings map;
    for (const RowWarning& warning : warnings) map[warning.row] = warning.reason;
    return map;
}

// Rows in `expected` count from 0, while the warning texts count from 1: the text for a clash with
// row 0 speaks of row 1. New names are base names, and the extension comes from the chosen file.
struct Case {
    const char* what;
    TextList entries;   // the folder as listed
    TextList chosen;    // the files chosen, in import order
    TextList newNames;  // their new base names
    Warnings expected;
    bool ignoresCase = false;
};

TEST(RenameForecast, FindsEveryRowThatWouldFailAndWhy) {
    // Rows are judged in order, each against the folder as the earlier rows leave it. If A002.jpg
    // first becomes A003.jpg, the next row may take A002.jpg; in the other order that name is
    // still occupied. The long name has 252 + 4 = 256 bytes, one too many. Where case does not
    // count, img.jpg may still become IMG.jpg, because the name it meets is its own.
    const Case cases[] = {
        {"a shifted sequence meets a file still in the way",
         {"a.jpg", "b.jpg", "A002.jpg"}, {"a.jpg", "b.jpg"}, {"A001", "A002"},
         {{1, "新文件名已被 A002.jpg 占用"}}},
        {"two rows aim at one name", {"a.jpg", "b.jpg", "c.jpg"}, {"a.jpg", "b.jpg", "c.jpg"}, {"A1", "A1", "A1"},
         {{1, "与第 1 行的新文件名相同"}, {2, "与第 1 行的新文件名相同"}}},
        {"an earlier row frees the name a later row takes",
         {"A001.jpg", "A002.jpg"}, {"A002.jpg", "A001.jpg"}, {"A003", "A002"}, {}},
        {"in the other order the name is still taken",
         {"A001.jpg", "A002.jpg"}, {"A001.jpg", "A002.jpg"}, {"A002", "A003"}, {{0, "新文件名已被 A002.jpg 占用"}}},
        {"a new name equal to the old one", {"A1.jpg"}, {"A1.jpg"}, {"A1"}, {}},
        {"an empty base name, a separator, a NUL byte",
         {"a.jpg", "b.jpg", "c.jpg"}, {"a.jpg", "b.jpg", "c.jpg"}, {"", "../x", Text("x\0y", 3)},
         {{0, "新文件名为空"}, {1, "新文件名含有 / 或空字符"}, {2, "新文件名含有 / 或空字符"}}},
        {"a file no longer in the folder", {"a.jpg"}, {"a.jpg", "gone.jpg"}, {"A1", "A2"},
         {{1, "原文件已不在文件夹中"}}},
        {"a name longer than the volume takes", {"a.jpg"}, {"a.jpg"}, {Text(252, 'x')},
         {{0, "新文件名超过本卷允许的 255 字节"}}},
        {"case counts where the volume tells case apart",
         {"img.jpg", "b.jpg", "IMG_2.jpg"}, {"img.jpg", "b.jpg"}, {"IMG", "img_2"}, {}},
        {"case does not count where it does not", {"img.jpg", "b.jpg", "IMG_2.jpg"}, {"img.jpg", "b.jpg"},
         {"IMG", "img_2"}, {{1, "新文件名已被 IMG_2.jpg 占用"}}, true},
        {"nor between two rows there", {"a.jpg", "b.jpg"}, {"a.jpg", "b.jpg"}, {"X", "x"},
         {{1, "与第 1 行的新文件名相同"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenameJob job;
        importSelection(job, "/pics", c.chosen);
        // Set directly, not through a rule, so that a case can hold names that numbering would not
        // produce. The list needs one entry for each chosen file.
        job.NewNames = c.newNames;
        platform::FolderListing listing{.readable = true, .names = c.entries, .ignoresCase = c.ignoresCase};
        EXPECT_EQ(asMap(forecastFailures(job, listing)), c.expected);
    }
}

TEST(RenameForecast, NamesThatAreNotUtf8FailOnlyWhereTheVolumeRefusesThem) {
    RenameJob job;
    importSelection(job, "/pics", {"a.jpg", "b.jpg"});
    job.NewNames = {"\xb2\xe2", "图"};
    platform::FolderListing listing{.readable = true, .names = {"a.jpg", "b.jpg"}};
    EXPECT_TRUE(forecastFailures(job, listing).empty());
    // The job and the names stay the same and just this flag changes, so the warning can come from
    // nothing else. "图" is valid UTF-8 and passes both times.
    listing.refusesInvalidUtf8 = true;
    EXPECT_EQ(asMap(forecastFailures(job, listing)), (Warnings{{0, "本卷不接受非 UTF-8 编码的文件名"}}));
}

// A volume may take only some names, and move no folders, safely (fusefat).
TEST(RenameForecast, KeepsToWhatTheVolumeDoesSafely) {
    RenameJob job;
    importSelection(job, "/card", {"a.jpg", "photos", "b.jpg", "c.jpg"});
    job.NewNames = {"图", "P1", "B1", "A:1"};
    platform::FolderListing listing{.readable = true, .names = {"a.jpg", "photos", "b.jpg", "c.jpg"}};
    // The test is by byte: "图" begins with \xe5 in UTF-8 and is refused, as is "A:1" for its
    // colon.
    listing.takesName = [](std::string_view name) { return name.find_first_of(":\x80\xe5") == std::string_view::npos; };
    listing.movesFolders = false;
    // One flag for each entry of `names`, in the same order; the second marks "photos" as a
    // folder.
    listing.folders = {false, true, false, false};
    EXPECT_EQ(asMap(forecastFailures(job, listing)), (Warnings{{0, "本卷不能安全地接受这个文件名"},
                                                              {1, "本卷不能安全地给文件夹改名"},
                                                              {3, "本卷不能安全地接受这个文件名"}}));
}

// On a real folder the marks match what the walk then records, row by row, and leave every
// cell's text as it was.
TEST(RenameForecast, MarksTheRowsThatTheWalkThenFails) {
    test_support::TempFolder folder;
    for (const char* name : {"b.jpg", "a.jpg", "c.png", "A002.jpg", "d.jpg"}) folder.writeFile(name);
    platform::posix::PosixFileSystem fileSystem;
    RenameJob job;
    importSelection(job, folder.path(), {"b.jpg", "a.jpg", "c.png", "d.jpg"});
    job.NumberingRule = {"A", "001", "1"};
    applyNumbering(job);
    // Done after applyNumbering, which would otherwise write "A004" over it.
    job.NewNames.replace(3, "A001");  // d.jpg aims at the name b.jpg is about to take

    // The value is the first failing row, counted from 0, and not a number of failures: rows 1 and
    // 3 are both marked.
    EXPECT_EQ(markForecastFailures(job, fileSystem), std::optional<std::size_t>(1));
    EXPECT_EQ(job.RenameTable.warning(1), "新文件名已被 A002.jpg 占用");
    EXPECT_EQ(job.RenameTable.warning(3), "与第 1 行的新文件名相同");
    EXPECT_EQ(job.RenameTable.cell(1, ColNewName), "A002");

    // Copied before the walk, which clears the marks that the results are compared with.
    const std::vector<Text> warned = {job.RenameTable.warning(0), job.RenameTable.warning(1),
                                      job.RenameTable.warning(2), job.RenameTable.warning(3)};
    renameAll(job, fileSystem, job.SelectedNames.size(), {});
    for (std::size_t row = 0; row < 4; ++row) {
        EXPECT_EQ(job.RenameTable.cell(row, ColResult), warned[row].empty() ? RenameSucceeded : RenameFailed) << row;
        EXPECT_EQ(job.RenameTable.warning(row), "") << "a walk clears the marks of the rename it did";
    }
}

}  // namespace
}  // namespace job
