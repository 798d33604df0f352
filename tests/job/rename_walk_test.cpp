// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/rename_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "job/numbering.h"
#include "job/rename_forecast.h"
#include "job/selection_import.h"
#include "job/status_texts.h"
#include "platform/posix/posix_file_system.h"
#include "support/entries.h"
#include "support/temp_folder.h"

namespace job {
namespace {

using test_support::TempFolder;
using Files = std::map<std::string, std::string>;

// Runs whole renames on real files and checks the folder, the result of each row and the status
// line. A test calls chooseFiles to create and import files, then number to give them new names,
// then renameChosen to walk over them; numbering needs the imported rows. Files are written with
// their own name as content, so a map of name to content shows which file ended up where. The
// callback between two files is where tests disturb a running walk.
class RenameWalk : public ::testing::Test {
protected:
    TempFolder folder;
    platform::posix::PosixFileSystem fileSystem;
    RenameJob job;

    // Files that already exist keep their content. The order of `names` is the import order and so
    // decides which row and number each file gets.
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
        // `done` goes up after the call, so `between` gets 0 after the first file. The count
        // handed to renameAll is read once, before the walk starts, and does not follow later
        // changes to the list.
        std::size_t done = 0;
        renameAll(job, fileSystem, job.SelectedNames.size(), [&] {
            if (between) between(done);
            ++done;
        });
    }
    Text result(std::size_t row) const { return job.RenameTable.cell(row, ColResult); }
};

// Numbers follow the import order, not the alphabet: b.jpg comes first and becomes A001.jpg.
// README has no extension, so its new name ends after the number.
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

// An empty base name would leave only the extension: a hidden ".jpg" on Linux.
TEST_F(RenameWalk, AnEmptyNewBaseNameIsRefusedAndNothingMoves) {
    const struct {
        TextList names;
        const char* why;
    } cases[] = {
        {{"a.jpg", "b.jpg", "c.png"}, "renamed before any numbering"},
        {{"photo.jpg"}, "one file: the numbering dialog leaves a single row alone"},
        {{"README"}, "a name without an extension would become empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case has its own folder, so files of an earlier case cannot show up in the listing.
        // The job is shared, and each import replaces what it held.
        TempFolder fresh;
        for (const Text& name : c.names) fresh.writeFile(name);
        importSelection(job, fresh.path(), c.names);
        renameChosen();
        for (std::size_t row = 0; row < c.names.size(); ++row) {
            EXPECT_EQ(result(row), RenameFailed) << row;
            EXPECT_EQ(job.RenameTable.failureReason(row), "新文件名为空") << row;
        }
        // The folder lists its names sorted, so the chosen names are sorted in a copy before they
        // are compared.
        EXPECT_EQ(fresh.names(), [&] {
            TextList sorted = c.names;
            std::sort(sorted.begin(), sorted.end());
            return sorted;
        }());
        EXPECT_EQ(job.StatusLine.text(), RenameFinished);
    }
}

// The dot comes from the prefix, and the base name ".A1" is not empty. Hidden files made this way
// are allowed; what is refused is a name with nothing before its extension.
TEST_F(RenameWalk, APrefixThatBeginsWithADotIsTheUsersChoice) {
    chooseFiles({"a.jpg", "b.jpg"});
    number({".A", "1", "1"});
    renameChosen();
    EXPECT_EQ(folder.files(), (Files{{".A1.jpg", "a.jpg"}, {".A2.jpg", "b.jpg"}}));
    EXPECT_EQ(result(0), RenameSucceeded);
}

// All three rows get the base name "A001". The second meets A001.jpg, which a.jpg has just become,
// and fails; the third ends in .png, so its full name is free.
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
    // A failed row does not pass its number on: b.jpg still becomes A002.jpg.
    EXPECT_EQ(folder.files(), (Files{{"A001.jpg", "precious"}, {"a.jpg", "a.jpg"}, {"A002.jpg", "b.jpg"}}));
    EXPECT_EQ(result(0), RenameFailed);
    // Without a forecast the reason just says that the name is taken, not by which file.
    EXPECT_EQ(job.RenameTable.failureReason(0), "新文件名已被占用");
    EXPECT_EQ(result(1), RenameSucceeded);
    EXPECT_EQ(job.RenameTable.failureReason(1), "");
}

// A row that was marked before the walk fails for the reason its mark gave.
TEST_F(RenameWalk, AMarkedRowKeepsItsMarksReasonOnceItFailed) {
    folder.writeFile("A001.jpg", "precious");
    chooseFiles({"a.jpg", "b.jpg"});
    number({"A", "001", "1"});
    // Must come after the numbering and before the walk. The mark names the file in the way, and
    // though the walk clears the mark, its text lives on as the reason for the failure.
    markForecastFailures(job, fileSystem);
    ASSERT_EQ(job.RenameTable.warning(0), "新文件名已被 A001.jpg 占用");
    renameChosen();
    EXPECT_EQ(job.RenameTable.warning(0), "");
    EXPECT_EQ(result(0), RenameFailed);
    EXPECT_EQ(job.RenameTable.failureReason(0), "新文件名已被 A001.jpg 占用");
    // Written by hand, a result says nothing of why.
    job.RenameTable.setCell(0, ColResult, Text(RenameFailed));
    EXPECT_EQ(job.RenameTable.failureReason(0), "");
}

// The selected names are not updated by a walk. The second run therefore looks for a.jpg again,
// does not find it, and writes a failure over the earlier success, while the renamed files stay as
// they are.
TEST_F(RenameWalk, ASecondRunOverTheSameImportFailsEveryRenamedFile) {
    chooseFiles({"a.jpg", "b.jpg"});
    number({"A", "001", "1"});
    renameChosen();
    renameChosen();
    EXPECT_EQ(folder.files(), (Files{{"A001.jpg", "a.jpg"}, {"A002.jpg", "b.jpg"}}));
    EXPECT_EQ(result(0), RenameFailed);
    EXPECT_EQ(result(1), RenameFailed);
    EXPECT_EQ(job.RenameTable.failureReason(1), "原文件已不在文件夹中");
}

// The target does exist, but it is the file itself, so it must not count as taken.
TEST_F(RenameWalk, ANewNameEqualToTheOldOneSucceedsWithoutChange) {
    chooseFiles({"A001.jpg", "A002.jpg"});
    number({"A", "001", "1"});
    renameChosen();
    EXPECT_EQ(folder.files(), (Files{{"A001.jpg", "A001.jpg"}, {"A002.jpg", "A002.jpg"}}));
    EXPECT_EQ(result(0), RenameSucceeded);
    EXPECT_EQ(result(1), RenameSucceeded);
}

TEST_F(RenameWalk, AMissingFileFailsAndTheWalkGoesOn) {
    // gone.jpg is created and imported like the others and removed only afterwards, so it keeps
    // its row and number. c.jpg thus becomes A003.jpg, not A002.jpg.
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
    // The literals are split because a hex escape takes in all hex digits that follow: "\xc21"
    // would be read as one escape, not as the byte \xc2 and the digit 1.
    EXPECT_EQ(folder.files(), (Files{{"\xd0\xc2" "1.txt", gbkName}, {"\xd0\xc2" "2.txt", "b.txt"}}));
}

TEST_F(RenameWalk, WithNothingChosenItOnlySetsTheStatus) {
    chooseFiles({"a.jpg", "b.jpg"});
    // A walk over no files must leave earlier results alone, and this text would show if it
    // cleared them.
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
    // Empties the visible rows but leaves the selected and new names. The files still get their
    // extensions, and as writes to deleted rows do nothing, no results appear.
    job.RenameTable.deleteAllRows();
    renameChosen();
    EXPECT_EQ(folder.files(), (Files{{"A001.jpg", "a.jpg"}, {"A002.png", "b.png"}}));
    EXPECT_EQ(job.RenameTable.rowCount(), 0u);
    EXPECT_EQ(job.StatusLine.text(), RenameFinished);
}

TEST_F(RenameWalk, ANewNameThatWouldLeaveTheFolderIsRefused) {
    // The job folder lies one level below the temporary folder, so a file that escaped through
    // "../" would land where the test can see it.
    folder.makeDirectory("job");
    folder.makeDirectory("job/sub");
    struct Case {
        Text prefix;
        const char* why;
    };
    // The explicit lengths keep the NUL bytes: built from the bare literal, the text would end
    // before the first one. "x\0/../.." has 8 bytes.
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

// Handlers that run between two files of a walk: whatever they ask, the walk renames exactly
// the files the table showed when it began, to the names it showed, and every row tells the
// truth about its file.
TEST_F(RenameWalk, HandlersBetweenTwoFilesLeaveTheWalkAsItBegan) {
    // Each handler runs once, after a.jpg has been renamed and while b.jpg and c.jpg still wait.
    const struct {
        const char* handler;
        std::function<void(RenameJob&, platform::FileSystem&, const Text& folder)> run;
    } handlers[] = {
        {"a numbering", [](RenameJob& job, platform::FileSystem&, const Text&) {
             job.NumberingRule = {"Z", "1", "1"};
             // If this took effect, b.jpg would become Z2.jpg. The cells are checked for the old
             // numbering at the end, so the call must leave them alone while a walk runs.
             applyNumbering(job);
         }},
        {"an import", [](RenameJob& job, platform::FileSystem&, const Text& folder) {
             // If this took effect, the second place in the list would hold c.jpg instead of
             // b.jpg, and b.jpg would never be renamed.
             importSelection(job, folder, {"x.bmp", "c.jpg"});
         }},
        {"the file selection's Cancel", [](RenameJob& job, platform::FileSystem&, const Text&) { clearSelectedNames(job); }},
        {"a second walk", [](RenameJob& job, platform::FileSystem& fileSystem, const Text&) {
             // An inner walk that really ran would fail on a.jpg, already renamed, and take b.jpg
             // and c.jpg away from the outer one, whose rows would then report failures.
             renameAll(job, fileSystem, job.SelectedNames.size(), {});
         }},
    };
    for (const auto& handler : handlers) {
        SCOPED_TRACE(handler.handler);
        TempFolder fresh;
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "x.bmp"}) fresh.writeFile(name);
        importSelection(job, fresh.path(), {"a.jpg", "b.jpg", "c.jpg"});
        number({"A", "001", "1"});
        std::size_t done = 0;
        renameAll(job, fileSystem, job.SelectedNames.size(), [&] {
            if (done++ == 0) handler.run(job, fileSystem, fresh.path());
        });
        EXPECT_EQ(fresh.files(),
                  (Files{{"A001.jpg", "a.jpg"}, {"A002.jpg", "b.jpg"}, {"A003.jpg", "c.jpg"}, {"x.bmp", "x.bmp"}}));
        for (std::size_t row = 0; row < 3; ++row) {
            EXPECT_EQ(result(row), RenameSucceeded) << row;
            EXPECT_EQ(job.RenameTable.cell(row, ColNewName), "A00" + std::to_string(row + 1)) << row;
        }
        EXPECT_EQ(job.SelectedNames, (TextList{"a.jpg", "b.jpg", "c.jpg"}));
        EXPECT_EQ(job.StatusLine.text(), RenameFinished);
        // The job is shared by all rounds, so a walk still counted as running would make the next
        // round's numbering do nothing.
        EXPECT_FALSE(walkRunning(job));
    }
}

// Unlike the handlers above, a clear does take effect during a walk. The rows are gone after the
// first file, yet the other two still get ".jpg", and their results find no row to be written to.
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

TEST_F(RenameWalk, AStopEndsTheWalkAfterTheFileInFlight) {
    chooseFiles({"a.jpg", "b.jpg", "c.jpg"});
    number({"A", "001", "1"});
    requestStop(job);  // no walk runs: nothing to stop, and the next walk is not stopped by it
    std::vector<Text> progress;
    renameChosen([&](std::size_t i) {
        // Read inside the callback, where one of three files is done. The single entry in
        // `progress` also shows that no callback follows the stop.
        progress.push_back(walkProgressText(job));
        if (i == 0) requestStop(job);
    });
    EXPECT_EQ(folder.files(), (Files{{"A001.jpg", "a.jpg"}, {"b.jpg", "b.jpg"}, {"c.jpg", "c.jpg"}}));
    EXPECT_EQ(result(0), RenameSucceeded);
    EXPECT_EQ(result(1), "");
    EXPECT_EQ(result(2), "");
    EXPECT_EQ(progress, (std::vector<Text>{"正在改名 1/3"}));
    EXPECT_EQ(job.StatusLine.text(), RenameFinished);

    renameChosen();  // a new walk is not stopped by the old request
    // In this second run a.jpg is no longer there to rename, so the check looks at c.jpg, which
    // the stop had left untouched.
    EXPECT_EQ(result(2), RenameSucceeded);
}

// The lists can only shrink under a walk through code that bypasses the job's actions; the walk
// still never reads past their ends.
TEST_F(RenameWalk, ListsThatShrankUnderTheWalkEndItThere) {
    chooseFiles({"a.jpg", "b.jpg", "c.jpg"});
    number({"A", "001", "1"});
    renameChosen([&](std::size_t i) {
        // The walk was started for three files and now finds one name. It has to compare its
        // position with the present size before each file; position 1 is already past the end, so
        // it finishes there and still sets the closing status.
        if (i == 0) job.SelectedNames.resize(1);
    });
    EXPECT_EQ(folder.files(), (Files{{"A001.jpg", "a.jpg"}, {"b.jpg", "b.jpg"}, {"c.jpg", "c.jpg"}}));
    EXPECT_EQ(result(1), "");
    EXPECT_EQ(job.StatusLine.text(), RenameFinished);
}

}  // namespace
}  // namespace job
