// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "browse/file_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/posix_file_system.h"
#include "support/manual_asker.h"

namespace browse {
namespace {

using platform::FolderContents;
using Texts = std::vector<std::string>;

// Drives a FileListing by hand: the asker holds each question until the test lets time pass or
// releases the answers, so the states in between can be checked. The view here records every
// filling state and appends every name it is given, without clearing, so its lists are histories
// of the whole test. The fixture's folder questions put a running count into the file name, which
// shows which question supplied the names and how many had run by then.
class Shown final : public FileListingView {
public:
    Texts names;
    std::vector<Filling> fillings;
    void fillingChanged(Filling filling) override { fillings.push_back(filling); }
    void namesCame(platform::NameList came) override {
        for (const std::string_view name : came) names.emplace_back(name);
    }
};

class FileListingTest : public ::testing::Test {
protected:
    // The asker and the view stand before the listing because members are constructed in order and
    // the listing's initializer uses both.
    test_support::ManualAsker asker;
    Shown shown;
    FileListing listing{std::make_shared<platform::posix::PosixFileSystem>(), asker, shown};
    int listings = 0;  // how often a folder was listed

    // Lists the folder as it is when the question is answered.
    FileListing::Listing folderOf(std::string name, std::uint64_t inode) {
        return [this, name, inode](platform::FileSystem&) {
            // Counts when the question runs, not when it is made, so a question that is dropped
            // unasked leaves no gap in the numbers.
            ++listings;
            FolderContents contents{{}, {1, inode}};
            contents.names.push_back(name + std::to_string(listings) + ".jpg");
            return contents;
        };
    }
};

TEST_F(FileListingTest, SaysTheNamesAreComingThenThatTheVolumeDoesNotAnswerUntilTheyCome) {
    listing.fill("/media/usb/", folderOf("usb", 7));
    EXPECT_EQ(listing.filling(), Filling::Reading);
    EXPECT_EQ(FileListing::textOf(listing.filling()), "正在读取…");
    asker.waitPastPatience();
    EXPECT_EQ(FileListing::textOf(listing.filling()), "无响应：所在的卷没有回答，正在等待");
    EXPECT_FALSE(listing.listedFolder().known());
    asker.answerWaiting();
    EXPECT_EQ(shown.names, Texts{"usb1.jpg"});
    EXPECT_EQ(listing.listedFolder(), (platform::FolderId{1, 7}));
    EXPECT_EQ(shown.fillings, (std::vector<Filling>{Filling::Reading, Filling::Unanswered, Filling::Done}));

    asker.answerAtOnce(true);
    listing.fill("/home/", folderOf("home", 8));
    // usb1.jpg is left from the first fill; only home2.jpg is new.
    EXPECT_EQ(shown.names, (Texts{"usb1.jpg", "home2.jpg"}));
    EXPECT_EQ(shown.fillings.size(), 3U);  // answered at once: never said to be coming
}

TEST_F(FileListingTest, AFolderThatHangsIsAskedOnceHoweverOftenItIsChosenAndListedAfreshOnceItAnswers) {
    listing.fill("/media/usb/", folderOf("usb", 7));
    asker.waitPastPatience();
    listing.fill("/home/", folderOf("home", 8));
    listing.fill("/media/usb/", folderOf("again", 7));
    listing.fill("/media/usb/", folderOf("last", 7));
    EXPECT_EQ(asker.waiting(), 2U);  // the stick once, home once
    EXPECT_EQ(listing.filling(), Filling::Unanswered);  // at once: the stick is known not to answer
    asker.answerWaiting();  // the stick's first answer is stale: asked again; home's is dropped
    EXPECT_TRUE(shown.names.empty());
    asker.answerWaiting();
    // The 3 shows that the stick's first question and home's each ran once, and that the one named
    // "again" was replaced before it ran.
    EXPECT_EQ(shown.names, Texts{"last3.jpg"});
}

TEST_F(FileListingTest, AClearOrAnotherFolderDropsALateAnswer) {
    listing.fill("/media/usb/", folderOf("usb", 7));
    listing.clear();
    EXPECT_EQ(listing.filling(), Filling::Done);
    asker.answerWaiting();
    EXPECT_TRUE(shown.names.empty());
    EXPECT_FALSE(listing.listedFolder().known());

    listing.fill("/media/usb/", folderOf("usb", 7));
    listing.fill("/home/", folderOf("home", 8));
    asker.answerWaiting();
    // Both stick questions ran, as 1 and 2, yet neither name reached the view.
    EXPECT_EQ(shown.names, Texts{"home3.jpg"});
    EXPECT_EQ(listing.listedFolder(), (platform::FolderId{1, 8}));
}

}  // namespace
}  // namespace browse
