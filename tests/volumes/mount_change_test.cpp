// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// A volume mounted over the folder a job lists, or taken from under it, after the listing or in
// the middle of a walk: the job renames in the folder its list showed or not at all, never in
// the folder that its path leads to now. Each test mounts in a mount namespace of its own.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "job/directory_scan.h"
#include "job/failure_reasons.h"
#include "job/numbering.h"
#include "job/rename_forecast.h"
#include "job/rename_walk.h"
#include "job/selection_import.h"
#include "job/status_texts.h"
#include "job/undo_walk.h"
#include "platform/posix/posix_file_system.h"
#include "support/entries.h"
#include "support/own_mounts.h"
#include "support/temp_folder.h"

namespace job {
namespace {

using test_support::Mounted;
using test_support::TempFolder;
using Files = std::map<std::string, std::string>;

const std::string FolderChangedReason(failureReason(platform::RenameOutcome::FolderChanged));

// A folder "stick/DCIM" under `place` with files of its own, and a second tree whose "DCIM"
// can be bound over it, as a card mounted at stick.
class MountChange : public ::testing::Test {
protected:
    void SetUp() override {
        static const std::string whyNot = test_support::enterOwnMountNamespace();
        if (!whyNot.empty()) GTEST_SKIP() << whyNot;
        place.makeDirectory("stick");
        place.makeDirectory("stick/DCIM");
        card.makeDirectory("DCIM");
        for (const char* name : {"p1.jpg", "p2.jpg", "p3.jpg"}) {
            place.writeFile(std::string("stick/DCIM/") + name, std::string("covered ") + name);
            card.writeFile(std::string("DCIM/") + name, std::string("card ") + name);
        }
    }

    void mountCard() { mounted = std::make_unique<Mounted>(card.path(), place.pathOf("stick"), "", MS_BIND); }
    void unmountCard() { mounted.reset(); }
    std::string directory() const { return place.pathOf("stick/DCIM"); }
    // What a person finds in the folder now: each entry's name and content.
    static Files filesIn(const std::string& folder) {
        Files files;
        for (const std::string& name : test_support::entryNames(folder)) {
            files[name] = test_support::contentOf(folder + "/" + name).value_or("not a file");
        }
        return files;
    }
    void listAndImport() {
        NameList names;
        listed = scanDirectory(fileSystem, directory(), "*.jpg", names);
        ASSERT_TRUE(listed.known());
        importSelection(job, directory(), std::move(names), listed);
    }
    void number() {
        job.NumberingRule = {"A", "001", "1"};
        applyNumbering(job);
    }
    void rename(const std::function<void(std::size_t)>& between = {}) {
        std::size_t done = 0;
        renameAll(job, fileSystem, job.SelectedNames.size(), [&] {
            if (between) between(done);
            ++done;
        });
    }

    TempFolder place;
    TempFolder card;
    std::unique_ptr<Mounted> mounted;
    platform::posix::PosixFileSystem fileSystem;
    platform::FolderId listed;
    RenameJob job;
};

const Files Covered{{"p1.jpg", "covered p1.jpg"}, {"p2.jpg", "covered p2.jpg"}, {"p3.jpg", "covered p3.jpg"}};
const Files OnCard{{"p1.jpg", "card p1.jpg"}, {"p2.jpg", "card p2.jpg"}, {"p3.jpg", "card p3.jpg"}};

// Listed on the card, then the card unmounted, so that the path leads to the folder it covered;
// or listed before the card came, then the card mounted over the folder.
class MountChangeAfterListing : public MountChange, public ::testing::WithParamInterface<bool> {};

TEST_P(MountChangeAfterListing, MarksEveryRowAndRenamesNothing) {
    const bool listedOnTheCard = GetParam();
    if (listedOnTheCard) mountCard();
    listAndImport();
    if (listedOnTheCard) {
        unmountCard();
    } else {
        mountCard();
    }
    number();
    markForecastFailures(job, fileSystem);
    for (std::size_t row = 0; row < 3; ++row) EXPECT_EQ(job.RenameTable.warning(row), FolderChangedReason);

    rename();
    for (std::size_t row = 0; row < 3; ++row) {
        EXPECT_EQ(job.RenameTable.cell(row, ColResult), RenameFailed);
        EXPECT_EQ(job.RenameTable.failureReason(row), FolderChangedReason);
    }
    EXPECT_EQ(job.StatusLine.text(), RenameFinished);
    EXPECT_EQ(filesIn(directory()), listedOnTheCard ? Covered : OnCard);
    unmountCard();
    EXPECT_EQ(filesIn(directory()), Covered);
    EXPECT_EQ(filesIn(card.pathOf("DCIM")), OnCard);
}

INSTANTIATE_TEST_SUITE_P(BothWaysRound, MountChangeAfterListing, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ListedOnTheCardThenUnmounted" : "ListedThenACardMountedOver";
                         });

// The walk holds the folder it began in: a card mounted over it between two files changes
// nothing of where the rest go, and the undo, which can no longer reach that folder by its path,
// refuses until the card is gone.
TEST_F(MountChange, AWalkRenamesInTheFolderItBeganInWhateverIsMountedMeanwhile) {
    listAndImport();
    number();
    rename([&](std::size_t done) {
        if (done == 0) mountCard();
    });
    for (std::size_t row = 0; row < 3; ++row) EXPECT_EQ(job.RenameTable.cell(row, ColResult), RenameSucceeded);
    EXPECT_EQ(filesIn(directory()), OnCard);

    undoLastWalk(job, fileSystem, {});
    for (std::size_t row = 0; row < 3; ++row) {
        EXPECT_EQ(job.RenameTable.cell(row, ColResult), UndoFailed);
        EXPECT_EQ(job.RenameTable.failureReason(row), FolderChangedReason);
    }
    EXPECT_EQ(filesIn(directory()), OnCard);

    unmountCard();
    EXPECT_EQ(filesIn(directory()),
              (Files{{"A001.jpg", "covered p1.jpg"}, {"A002.jpg", "covered p2.jpg"}, {"A003.jpg", "covered p3.jpg"}}));
    // The failed undo left the walk to take back.
    ASSERT_TRUE(canUndoLastWalk(job));
    undoLastWalk(job, fileSystem, {});
    EXPECT_EQ(filesIn(directory()), Covered);
    EXPECT_EQ(filesIn(card.pathOf("DCIM")), OnCard);
}

}  // namespace
}  // namespace job
