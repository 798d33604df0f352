// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/rename_job.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/numbering.h"
#include "job/selection_import.h"

namespace job {
namespace {

// Checks the state that a job keeps in memory, without any files on disk. Jobs are filled by
// importSelection and applyNumbering, then one of the resetting functions runs, and the tests look
// at what was emptied and what had to stay. The later tests turn to the table and the status line:
// how missing and deleted rows read, and which changes reach an observer.
TEST(RenameJob, StartsEmpty) {
    RenameJob job;
    // The job is filled first, since on a fresh one the checks would pass even if initJob did
    // nothing.
    job.StatusLine.set("old");
    importSelection(job, "/d", {"a.x"});
    job.NumberingRule = {"A", "1", "1"};
    initJob(job);
    EXPECT_TRUE(job.SelectedNames.empty());
    EXPECT_TRUE(job.NewNames.empty());
    EXPECT_EQ(job.JobDirectory, "");
    EXPECT_EQ(job.NumberingRule, (std::array<Text, 3>{}));
    EXPECT_EQ(job.RenameTable.rowCount(), 0u);
    EXPECT_EQ(job.StatusLine.text(), "");
}

TEST(RenameJob, ClearSelectedNamesTouchesNothingElse) {
    RenameJob job;
    importSelection(job, "/d", {"a.x", "b.x"});
    job.NumberingRule = {"A", "001", "1"};
    applyNumbering(job);
    clearSelectedNames(job);
    EXPECT_TRUE(job.SelectedNames.empty());
    // From here the lists differ in length: no selected names, but two new names and two rows.
    // Code that goes through them together must not assume equal sizes.
    EXPECT_EQ(job.NewNames, (TextList{"A001", "A002"}));
    EXPECT_EQ(job.RenameTable.rowCount(), 2u);
    // The import adds the closing separator to "/d".
    EXPECT_EQ(job.JobDirectory, "/d/");
    EXPECT_EQ(job.StatusLine.text(), "共选择 2 个文件");
}

TEST(RenameJob, ResetNumberingRuleKeepsThreeEmptyEntriesAndTheNames) {
    RenameJob job;
    importSelection(job, "/d", {"a.x", "b.x"});
    job.NumberingRule = {"A", "001", "1"};
    applyNumbering(job);
    resetNumberingRule(job);
    EXPECT_EQ(job.NumberingRule, (std::array<Text, 3>{}));
    // Emptying the rule does not number again; the names made from the old rule stay in the list
    // and in the table.
    EXPECT_EQ(job.NewNames, (TextList{"A001", "A002"}));
    EXPECT_EQ(job.RenameTable.cell(1, ColNewName), "A002");
}

// The table and the status line are not checked here, so this test promises nothing about them.
TEST(RenameJob, ReleaseEmptiesTheLists) {
    RenameJob job;
    importSelection(job, "/d", {"a.x"});
    job.NumberingRule = {"A", "001", "1"};
    releaseJob(job);
    EXPECT_TRUE(job.SelectedNames.empty());
    EXPECT_TRUE(job.NewNames.empty());
    EXPECT_TRUE(job.JobDirectory.empty());
    EXPECT_EQ(job.NumberingRule, (std::array<Text, 3>{}));
}

TEST(RenameTable, MissingCellsReadEmptyAndIgnoreWrites) {
    RenameTable table;
    EXPECT_EQ(table.cell(0, ColExtension), "");
    // A write does not create the row it names; that takes appendRow.
    table.setCell(0, ColResult, "x");
    EXPECT_EQ(table.rowCount(), 0u);
    table.appendRow();
    // ColumnCount is one past the last column, so both the write and the read fall outside an
    // existing row.
    table.setCell(0, ColumnCount, "x");
    EXPECT_EQ(table.cell(0, ColumnCount), "");
    for (std::size_t column = 0; column < ColumnCount; ++column) EXPECT_EQ(table.cell(0, column), "");
}

// Deleting sets the row count to 0 but keeps the cells readable, so the count does not tell
// whether a cell reads empty.
TEST(RenameTable, DeletedRowsReadAsTheyWereUntilRowsAreReservedOrAppended) {
    RenameTable table;
    for (const char* extension : {".jpg", ".png"}) {
        table.appendRow();
        table.setCell(table.rowCount() - 1, ColExtension, extension);
    }
    table.deleteAllRows();
    table.deleteAllRows();  // a second Clear keeps what the first one kept
    EXPECT_EQ(table.rowCount(), 0u);
    EXPECT_EQ(table.cell(1, ColExtension), ".png");
    EXPECT_EQ(table.cell(2, ColExtension), "");
    table.setCell(0, ColResult, "x");  // writes to deleted rows still do nothing
    EXPECT_EQ(table.cell(0, ColResult), "");

    table.appendRow();
    EXPECT_EQ(table.cell(0, ColExtension), "");
    // Just row 0 was appended, yet the kept text of row 1 is gone too: the first new row drops all
    // that was kept.
    EXPECT_EQ(table.cell(1, ColExtension), "");

    // An import of no names replaces the rows as well: it reserves room for none.
    table.setCell(0, ColExtension, ".gif");
    table.deleteAllRows();
    // Makes sure that the text really was kept; otherwise the last check would pass without
    // reserveRows doing anything.
    ASSERT_EQ(table.cell(0, ColExtension), ".gif");
    table.reserveRows(0);
    EXPECT_EQ(table.cell(0, ColExtension), "");
}

// Puts the three kinds of notice into one list, so that their order among each other is checked as
// well.
class RecordingObserver : public platform::TableObserver {
public:
    std::vector<std::string> events;
    void rowsDeleted() override { events.push_back("deleted"); }
    void rowAppended(std::size_t row) override { events.push_back("row " + std::to_string(row)); }
    void cellChanged(std::size_t row, std::size_t column) override {
        events.push_back("cell " + std::to_string(row) + "," + std::to_string(column));
    }
};

TEST(RenameTable, TellsItsObserverOfEveryChange) {
    RenameTable table;
    RecordingObserver observer;
    table.setObserver(&observer);
    table.appendRow();
    table.setCell(0, ColResult, "x");
    table.setCell(5, ColResult, "ignored");
    table.deleteAllRows();
    // The table holds a plain pointer to the observer. Once it is set to null, the next append
    // goes unheard, and the ignored write to row 5 made no event either.
    table.setObserver(nullptr);
    table.appendRow();
    EXPECT_EQ(observer.events, (std::vector<std::string>{"row 0", "cell 0,5", "deleted"}));
}

TEST(StatusLine, TellsItsObserverOfEveryText) {
    StatusLine status;
    std::vector<Text> seen;
    status.setObserver([&] { seen.push_back(status.text()); });
    status.set("a");
    status.set("a");
    // Setting the same text again is still reported. The observer reads text() during the call, so
    // the new text must be in place before the call is made.
    EXPECT_EQ(seen, (std::vector<Text>{"a", "a"}));
}

}  // namespace
}  // namespace job
