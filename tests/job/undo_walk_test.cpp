// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/undo_walk.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

#include "job/failure_reasons.h"
#include "job/numbering.h"
#include "job/rename_walk.h"
#include "job/selection_import.h"
#include "job/status_texts.h"
#include "platform/posix/posix_file_system.h"
#include "support/temp_folder.h"

namespace job {
namespace {

using test_support::TempFolder;
using Files = std::map<std::string, std::string>;

// Checks that a walk of renames can be taken back, using real files in a temporary folder. The
// files a test creates by name alone hold that name as their content, so a map of names to
// contents shows which file ended up where. renameChosen does the forward part in the order the
// job needs: import, rule, numbering, then the walk. undoLastWalk then works from what that walk
// left in the job. GoogleTest builds a new fixture for each test, so every test starts with its
// own folder and job.
class UndoWalk : public ::testing::Test {
protected:
    TempFolder folder;
    platform::posix::PosixFileSystem fileSystem;
    RenameJob job;

    void renameChosen(const TextList& names, std::array<Text, 3> rule) {
        for (const Text& name : names) {
            // A file the test wrote beforehand keeps its content; only missing ones are created.
            if (!folder.exists(name)) folder.writeFile(name);
        }
        importSelection(job, folder.path(), names);
        job.NumberingRule = std::move(rule);
        // Must follow the import, which empties the new names, and come before the walk, which
        // renames to them.
        applyNumbering(job);
        renameAll(job, fileSystem, job.SelectedNames.size(), {});
    }
    Text result(std::size_t row) const { return job.RenameTable.cell(row, ColResult); }
};

// Each file's old name may be another file's new name: only newest first puts every one back.
TEST_F(UndoWalk, PutsEveryFileBackNewestFirstAndTheTableAsBefore) {
    folder.writeFile("A009.jpg", "in the way");
    // A002 becomes A003, A001 becomes A002, and x becomes A001. Going back oldest first, A003
    // would find its old name A002 still held by the former A001. Newest first, x leaves A001,
    // then A002 can return there, and A003 last.
    renameChosen({"A002.jpg", "A001.jpg", "x.jpg"}, {"A", "003", "-1"});  // A003, A002, A001
    ASSERT_EQ(folder.files(), (Files{{"A003.jpg", "A002.jpg"}, {"A002.jpg", "A001.jpg"}, {"A001.jpg", "x.jpg"},
                                     {"A009.jpg", "in the way"}}));
    std::vector<Text> progress;
    // The callback reads the progress from the job itself, once for each file, so the three texts
    // also prove the number of steps.
    undoLastWalk(job, fileSystem, [&] { progress.push_back(walkProgressText(job)); });
    EXPECT_EQ(folder.files(), (Files{{"A002.jpg", "A002.jpg"}, {"A001.jpg", "A001.jpg"}, {"x.jpg", "x.jpg"},
                                     {"A009.jpg", "in the way"}}));
    for (std::size_t row = 0; row < 3; ++row) EXPECT_EQ(result(row), "") << row;
    EXPECT_EQ(progress, (std::vector<Text>{"正在撤销 1/3", "正在撤销 2/3", "正在撤销 3/3"}));
    EXPECT_EQ(job.StatusLine.text(), UndoFinished);
    EXPECT_FALSE(canUndoLastWalk(job));

    // No numbering runs in between: the undo clears the results but leaves the new names ready for
    // another walk.
    renameAll(job, fileSystem, job.SelectedNames.size(), {});  // "确定改名" does it again
    EXPECT_EQ(folder.files().count("A003.jpg"), 1u);
}

TEST_F(UndoWalk, TakesBackOnlyWhatTheWalkRenamed) {
    // Occupies the name that b.jpg is due to get, so row 1 fails while rows 0 and 2 go through.
    folder.writeFile("A002.jpg", "in the way");
    renameChosen({"a.jpg", "b.jpg", "c.jpg"}, {"A", "001", "1"});
    ASSERT_EQ(result(1), RenameFailed);
    undoLastWalk(job, fileSystem, {});
    EXPECT_EQ(folder.files(), (Files{{"a.jpg", "a.jpg"}, {"b.jpg", "b.jpg"}, {"c.jpg", "c.jpg"}, {"A002.jpg", "in the way"}}));
    EXPECT_EQ(result(1), RenameFailed);  // nothing of it to take back
    EXPECT_EQ(result(0), "");
}

// What changed in the folder since the walk is never overwritten or moved.
TEST_F(UndoWalk, AFileThatCannotGoBackStaysAndItsRowSaysSo) {
    renameChosen({"a.jpg", "b.jpg", "c.jpg"}, {"A", "001", "1"});
    folder.writeFile("a.jpg", "new file under the old name");
    // Saved over the renamed file, as editors save: another entry under the walk's new name.
    folder.writeFile("saved", "another file under the new name");
    // POSIX rename replaces the target, so A002.jpg is now a different file under the expected
    // name. An undo that went by name alone would move this one to b.jpg.
    ASSERT_EQ(::rename(folder.pathOf("saved").c_str(), folder.pathOf("A002.jpg").c_str()), 0);
    undoLastWalk(job, fileSystem, {});
    EXPECT_EQ(folder.files(), (Files{{"a.jpg", "new file under the old name"}, {"A001.jpg", "a.jpg"},
                                     {"A002.jpg", "another file under the new name"}, {"c.jpg", "c.jpg"}}));
    EXPECT_EQ(result(0), UndoFailed);
    EXPECT_EQ(job.RenameTable.failureReason(0), OldNameTaken);
    // Row 1 is tried before row 0, and its failure does not end the undo: row 0 still gets its
    // turn and its own reason.
    EXPECT_EQ(result(1), UndoFailed);
    EXPECT_EQ(job.RenameTable.failureReason(1), NotTheWalksFile);
    EXPECT_EQ(result(2), "");
    EXPECT_EQ(job.RenameTable.failureReason(2), "");
    EXPECT_EQ(job.StatusLine.text(), UndoFinished);
}

TEST_F(UndoWalk, IsOfferedOnlyWhileTheTableShowsTheWalk) {
    const struct {
        const char* after;
        std::function<void(RenameJob&, const Text&)> change;
    } changes[] = {
        {"an import", [](RenameJob& job, const Text& folder) { importSelection(job, folder, {"A001.jpg"}); }},
        {"a numbering", [](RenameJob& job, const Text&) { applyNumbering(job); }},
        {"a walk that renamed nothing", [this](RenameJob& job, const Text&) {
             // The first walk has already moved a.jpg and b.jpg away, so this one finds neither
             // under its old name.
             renameAll(job, fileSystem, job.SelectedNames.size(), {});
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.after);
        // A new folder for each change, while the job is reused: the import below has to replace
        // what the previous round left.
        TempFolder fresh;
        fresh.writeFile("a.jpg");
        fresh.writeFile("b.jpg");
        importSelection(job, fresh.path(), {"a.jpg", "b.jpg"});
        job.NumberingRule = {"A", "001", "1"};
        applyNumbering(job);
        renameAll(job, fileSystem, 2, {});
        // Without this, the refusal after the change could be true for the wrong reason.
        ASSERT_TRUE(canUndoLastWalk(job));
        change.change(job, fresh.path());
        EXPECT_FALSE(canUndoLastWalk(job));
        // Called in spite of the refusal, the undo must move nothing.
        undoLastWalk(job, fileSystem, {});
        EXPECT_EQ(fresh.names(), (std::vector<std::string>{"A001.jpg", "A002.jpg"}));
    }
}

TEST_F(UndoWalk, AStoppedUndoIsFinishedByTheNext) {
    renameChosen({"a.jpg", "b.jpg", "c.jpg"}, {"A", "001", "1"});
    // The stop is asked for after the first file, which is the newest, so only c.jpg is back; rows
    // 0 and 1 still count as renamed and keep the undo on offer.
    undoLastWalk(job, fileSystem, [&] { requestStop(job); });
    EXPECT_EQ(folder.files(), (Files{{"A001.jpg", "a.jpg"}, {"A002.jpg", "b.jpg"}, {"c.jpg", "c.jpg"}}));
    EXPECT_EQ(result(1), RenameSucceeded);
    ASSERT_TRUE(canUndoLastWalk(job));
    // Takes up the remaining two files; the earlier stop request must not hold it back.
    undoLastWalk(job, fileSystem, {});
    EXPECT_EQ(folder.files(), (Files{{"a.jpg", "a.jpg"}, {"b.jpg", "b.jpg"}, {"c.jpg", "c.jpg"}}));
}

}  // namespace
}  // namespace job
