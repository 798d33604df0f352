// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/rename_walk.h"

#include <gtest/gtest.h>

#include <map>

#include "job/numbering.h"
#include "job/selection_import.h"
#include "job/status_texts.h"
#include "platform/posix/posix_file_system.h"
#include "support/entries.h"
#include "support/temp_folder.h"

namespace job {
namespace {

using test_support::TempFolder;
using Files = std::map<std::string, std::string>;

class RenameWalk : public ::testing::Test {
protected:
    TempFolder folder;
    platform::posix::PosixFileSystem fileSystem;
    RenameJob job;

    void chooseFiles(const TextList& names) {
        for (const Text& name : names) {
            if (!folder.exists(name)) folder.writeFile(name);
        }
        importSelection(job, folder.path(), names);
    }
    void number(std::array<Text, 3> rule) {
        job.NumberingRule = std::move(rule);
        applyNumbering(job);
    }
    // Runs the walk over every chosen name, calling `between(i)` after file i.
    void renameChosen(const std::function<void(std::size_t)>& between = {}) {
        std::size_t done = 0;
        renameAll(job, fileSystem, job.SelectedNames.size(), [&] {
            if (between) between(done);
            ++done;
        });
    }
    Text result(std::size_t row) const { return job.RenameTable.cell(row, ColResult); }
};

TEST_F(RenameWalk, RenamesEachFileAndRecordsItsResult) {
    chooseFiles({"b.jpg", "a.jpg", "notes.txt", "README"});
    number({"A", "001", "1"});
    renameChosen();
    EXPECT_EQ(folder.files(), (Files{{"A001.jpg", "b.jpg"}, {"A002.jpg", "a.jpg"}, {"A003.txt", "notes.txt"},
                                     {"A004", "README"}}));
    for (std::size_t row = 0; row < 4; ++row) EXPECT_EQ(result(row), RenameSucceeded);
    EXPECT_EQ(job.StatusLine.text(), RenameFinished);
    EXPECT_EQ(job.RenameTable.cell(0, ColOldName), "b");  // the table keeps showing the old name
    EXPECT_EQ(job.SelectedNames[0], "b.jpg");
}

TEST_F(RenameWalk, BeforeAnyNumberingTheFirstFileTakesTheSharedTargetAndNoFileIsLost) {
    chooseFiles({"a.jpg", "b.jpg", "c.jpg"});
    renameChosen();
    EXPECT_EQ(folder.files(), (Files{{".jpg", "a.jpg"}, {"b.jpg", "b.jpg"}, {"c.jpg", "c.jpg"}}));
    EXPECT_EQ(result(0), RenameSucceeded);
    EXPECT_EQ(result(1), RenameFailed);
    EXPECT_EQ(result(2), RenameFailed);
}

TEST_F(RenameWalk, IncrementZeroNeverOverwritesTheFirstFile) {
    chooseFiles({"a.jpg", "b.jpg", "c.png"});
    number({"A", "001", "0"});
    renameChosen();
    EXPECT_EQ(folder.files(), (Files{{"A001.jpg", "a.jpg"}, {"b.jpg", "b.jpg"}, {"A001.png", "c.png"}}));
    EXPECT_EQ(result(1), RenameFailed);
    EXPECT_EQ(result(2), RenameSucceeded);
}

TEST_F(RenameWalk, AnExistingTargetIsNeverReplaced) {
    folder.writeFile("A001.jpg", "precious");
    chooseFiles({"a.jpg", "b.jpg"});
    number({"A", "001", "1"});
    renameChosen();
    EXPECT_EQ(folder.files(), (Files{{"A001.jpg", "precious"}, {"a.jpg", "a.jpg"}, {"A002.jpg", "b.jpg"}}));
    EXPECT_EQ(result(0), RenameFailed);
    EXPECT_EQ(result(1), RenameSucceeded);
}

TEST_F(RenameWalk, ASecondRunOverTheSameImportFailsEveryRenamedFile) {
    chooseFiles({"a.jpg", "b.jpg"});
    number({"A", "001", "1"});
    renameChosen();
    renameChosen();
    EXPECT_EQ(folder.files(), (Files{{"A001.jpg", "a.jpg"}, {"A002.jpg", "b.jpg"}}));
    EXPECT_EQ(result(0), RenameFailed);
    EXPECT_EQ(result(1), RenameFailed);
}

TEST_F(RenameWalk, ANewNameEqualToTheOldOneSucceedsWithoutChange) {
    chooseFiles({"A001.jpg", "A002.jpg"});
    number({"A", "001", "1"});
    renameChosen();
    EXPECT_EQ(folder.files(), (Files{{"A001.jpg", "A001.jpg"}, {"A002.jpg", "A002.jpg"}}));
    EXPECT_EQ(result(0), RenameSucceeded);
    EXPECT_EQ(result(1), RenameSucceeded);
}

TEST_F(RenameWalk, AMissingFileFailsAndTheWalkGoesOn) {
    chooseFiles({"a.jpg", "gone.jpg", "c.jpg"});
    ::unlink(folder.pathOf("gone.jpg").c_str());
    number({"A", "001", "1"});
    renameChosen();
    EXPECT_EQ(folder.files(), (Files{{"A001.jpg", "a.jpg"}, {"A003.jpg", "c.jpg"}}));
    EXPECT_EQ(result(1), RenameFailed);
    EXPECT_EQ(result(2), RenameSucceeded);
}

TEST_F(RenameWalk, NamesThatAreNotUtf8AreRenamedByteForByte) {
    const Text gbkName = "\xb2\xe2\xca\xd4.txt";
    chooseFiles({gbkName, "b.txt"});
    number({"\xd0\xc2", "1", "1"});
    renameChosen();
    EXPECT_EQ(folder.files(), (Files{{"\xd0\xc2" "1.txt", gbkName}, {"\xd0\xc2" "2.txt", "b.txt"}}));
}

TEST_F(RenameWalk, WithNothingChosenItOnlySetsTheStatus) {
    chooseFiles({"a.jpg", "b.jpg"});
    job.RenameTable.setCell(0, ColResult, "earlier");
    clearSelectedNames(job);
    renameChosen();
    EXPECT_EQ(folder.files(), (Files{{"a.jpg", "a.jpg"}, {"b.jpg", "b.jpg"}}));
    EXPECT_EQ(result(0), "earlier");
    EXPECT_EQ(job.RenameTable.rowCount(), 2u);
    EXPECT_EQ(job.StatusLine.text(), RenameFinished);
}

TEST_F(RenameWalk, AfterClearEachFileTakesTheNameTheTableShowed) {
    chooseFiles({"a.jpg", "b.png"});
    number({"A", "001", "1"});
    job.RenameTable.deleteAllRows();
    renameChosen();
    EXPECT_EQ(folder.files(), (Files{{"A001.jpg", "a.jpg"}, {"A002.png", "b.png"}}));
    EXPECT_EQ(job.RenameTable.rowCount(), 0u);
    EXPECT_EQ(job.StatusLine.text(), RenameFinished);
}

TEST_F(RenameWalk, ANewNameThatWouldLeaveTheFolderIsRefused) {
    folder.makeDirectory("job");
    folder.makeDirectory("job/sub");
    struct Case {
        Text prefix;
        const char* why;
    };
    const Case cases[] = {
        {"../", "a separator leads to the parent folder"},
        {"sub/", "a separator leads into a subfolder"},
        {Text("x\0/../..", 8), "a NUL byte would cut the path short"},
        {Text("\0", 1), "a NUL byte alone would leave the folder's own path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        for (const char* name : {"job/a.jpg", "job/b.jpg"}) folder.writeFile(name);
        importSelection(job, folder.pathOf("job"), {"a.jpg", "b.jpg"});
        number({c.prefix, "1", "1"});
        renameChosen();
        EXPECT_EQ(result(0), RenameFailed);
        EXPECT_EQ(result(1), RenameFailed);
        EXPECT_EQ(folder.names(), (TextList{"job"}));
        EXPECT_EQ(test_support::entryNames(folder.pathOf("job")), (TextList{"a.jpg", "b.jpg", "sub"}));
        EXPECT_TRUE(test_support::entryNames(folder.pathOf("job/sub")).empty());
    }
}

// Handlers that run between two files of a walk.
TEST_F(RenameWalk, ANumberingBetweenTwoFilesNamesTheRemainingFiles) {
    chooseFiles({"a.jpg", "b.jpg", "c.jpg"});
    number({"A", "001", "1"});
    renameChosen([&](std::size_t i) {
        if (i == 0) number({"Z", "1", "1"});
    });
    EXPECT_EQ(folder.files(), (Files{{"A001.jpg", "a.jpg"}, {"Z2.jpg", "b.jpg"}, {"Z3.jpg", "c.jpg"}}));
}

TEST_F(RenameWalk, AClearBetweenTwoFilesKeepsTheExtensionOfTheRemainingFiles) {
    chooseFiles({"a.jpg", "b.jpg", "c.jpg"});
    number({"A", "001", "1"});
    renameChosen([&](std::size_t i) {
        if (i == 0) job.RenameTable.deleteAllRows();
    });
    EXPECT_EQ(folder.files(), (Files{{"A001.jpg", "a.jpg"}, {"A002.jpg", "b.jpg"}, {"A003.jpg", "c.jpg"}}));
    EXPECT_EQ(job.RenameTable.rowCount(), 0u);
    EXPECT_EQ(job.StatusLine.text(), RenameFinished);
}

TEST_F(RenameWalk, ACancelBetweenTwoFilesEndsTheWalkThere) {
    chooseFiles({"a.jpg", "b.jpg", "c.jpg"});
    number({"A", "001", "1"});
    renameChosen([&](std::size_t i) {
        if (i == 0) clearSelectedNames(job);
    });
    EXPECT_EQ(folder.files(), (Files{{"A001.jpg", "a.jpg"}, {"b.jpg", "b.jpg"}, {"c.jpg", "c.jpg"}}));
    EXPECT_EQ(result(1), "");
    EXPECT_EQ(job.StatusLine.text(), RenameFinished);
}

TEST_F(RenameWalk, AShorterImportBetweenTwoFilesIsWalkedOnlyAsFarAsItReaches) {
    folder.writeFile("x.png");
    chooseFiles({"a.jpg", "b.jpg", "c.jpg"});
    number({"A", "001", "1"});
    renameChosen([&](std::size_t i) {
        if (i == 0) {
            importSelection(job, folder.path(), {"x.png", "b.jpg"});
            number({"N", "1", "1"});
        }
    });
    // File 1 of the new import is renamed; there is no file 2 to walk.
    EXPECT_EQ(folder.files(),
              (Files{{"A001.jpg", "a.jpg"}, {"x.png", "x.png"}, {"N2.jpg", "b.jpg"}, {"c.jpg", "c.jpg"}}));
    EXPECT_EQ(result(0), "");
    EXPECT_EQ(result(1), RenameSucceeded);
    EXPECT_EQ(job.StatusLine.text(), RenameFinished);
}

TEST_F(RenameWalk, ANestedWalkRenamesTheRestAndTheOuterWalkRecordsTheirFailure) {
    chooseFiles({"a.jpg", "b.jpg", "c.jpg"});
    number({"A", "001", "1"});
    bool nested = false;
    renameChosen([&](std::size_t i) {
        if (i == 0 && !nested) {
            nested = true;
            renameAll(job, fileSystem, job.SelectedNames.size(), {});
        }
    });
    EXPECT_EQ(folder.files(), (Files{{"A001.jpg", "a.jpg"}, {"A002.jpg", "b.jpg"}, {"A003.jpg", "c.jpg"}}));
    EXPECT_EQ(result(0), RenameFailed);  // written by the nested walk: a.jpg was gone already
    EXPECT_EQ(result(1), RenameFailed);
    EXPECT_EQ(result(2), RenameFailed);
}

}  // namespace
}  // namespace job
