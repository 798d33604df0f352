// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "browse/folder_tree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace browse {
namespace {

using platform::NameList;
using Texts = std::vector<std::string>;

// Writes down each change as a view would see it, and checks that each change of rows changes the
// count of rows by as many as it said.
class Recorder final : public FolderTreeObserver {
public:
    std::vector<std::string> said;

    void rowsComing(const Folder& parent, std::size_t first, std::size_t last) override {
        expect(parent, FolderTree::rowCount(parent) + (last - first + 1));
        said.push_back("+" + parent.path + " " + std::to_string(first) + ".." + std::to_string(last));
    }
    void rowsCame() override { check(); }
    void rowsGoing(const Folder& parent, std::size_t first, std::size_t last) override {
        expect(parent, FolderTree::rowCount(parent) - (last - first + 1));
        said.push_back("-" + parent.path + " " + std::to_string(first) + ".." + std::to_string(last));
    }
    void rowsGone() override { check(); }
    void folderChanged(const Folder& folder) override { said.push_back("changed " + folder.path); }
    void placeholderChanged(const Folder& folder) override { said.push_back("placeholder " + folder.path); }

private:
    void expect(const Folder& parent, std::size_t rows) {
        changing_ = &parent;
        rowsAfter_ = rows;
    }
    void check() {
        ASSERT_NE(changing_, nullptr);
        EXPECT_EQ(FolderTree::rowCount(*changing_), rowsAfter_);
        changing_ = nullptr;
    }
    const Folder* changing_ = nullptr;
    std::size_t rowsAfter_ = 0;
};

// What the rows under a folder show: each name with its mark, the placeholder as its text.
Texts rowsOf(const Folder& folder) {
    Texts rows;
    for (std::size_t row = 0; row < FolderTree::rowCount(folder); ++row) {
        if (FolderTree::isPlaceholder(folder, row)) {
            rows.push_back("[" + std::string(FolderTree::placeholderText(folder)) + "]");
            continue;
        }
        std::string shown(FolderTree::nameAt(folder, row));
        const Folder* opened = FolderTree::openedAt(folder, row);
        const FolderMark mark = opened ? FolderTree::markOf(*opened) : FolderMark::None;
        if (mark == FolderMark::Unanswered) shown += " (unanswered)";
        if (mark == FolderMark::Failed) shown += " (failed " + std::to_string(opened->error) + ")";
        rows.push_back(shown);
    }
    return rows;
}

class FolderTreeTest : public ::testing::Test {
protected:
    Recorder recorder;
    FolderTree tree{recorder};
    Folder& top() { return *tree.top(); }
    void SetUp() override { tree.showTop("/media"); }
};

TEST_F(FolderTreeTest, AFolderIsReadOnceAndSaysHowTheReadingGoes) {
    EXPECT_EQ(rowsOf(top()), Texts{"[]"});
    EXPECT_TRUE(tree.startReading(top()));
    EXPECT_FALSE(tree.startReading(top()));
    EXPECT_EQ(rowsOf(top()), Texts{"[正在读取…]"});
    tree.stillReading(top());
    EXPECT_EQ(FolderTree::markOf(top()), FolderMark::Unanswered);
    EXPECT_EQ(rowsOf(top()), Texts{"[无响应，正在等待…]"});

    tree.read(top(), 0, NameList{"card", "stick2", "stick10"});
    EXPECT_EQ(FolderTree::markOf(top()), FolderMark::None);
    EXPECT_EQ(rowsOf(top()), (Texts{"card", "stick2", "stick10"}));
    EXPECT_EQ(recorder.said, (std::vector<std::string>{"placeholder /media", "changed /media", "placeholder /media",
                                                        "-/media 0..0", "changed /media", "+/media 0..2"}));
    // Read once, even when asked again.
    EXPECT_FALSE(tree.startReading(top()));

    // Its subfolders are only names until one is looked into, then a folder with its own path.
    EXPECT_EQ(FolderTree::openedAt(top(), 1), nullptr);
    Folder* stick = tree.folderAt(top(), 1);
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->path, "/media/stick2");
    EXPECT_EQ(FolderTree::rowOf(*stick), 1U);
    EXPECT_EQ(tree.folderAt(top(), 1), stick);
}

TEST_F(FolderTreeTest, AFolderThatCannotBeReadSaysWhyAndShowsNoPlaceholder) {
    tree.startReading(top());
    tree.read(top(), EACCES, {});
    EXPECT_EQ(FolderTree::markOf(top()), FolderMark::Failed);
    EXPECT_EQ(top().error, EACCES);
    EXPECT_TRUE(rowsOf(top()).empty());
}

TEST_F(FolderTreeTest, FoldersOnTheWayToAFolderStayWhereTheyAreWhenTheListingComes) {
    // Opened at /media/b10/DCIM before either folder answered.
    Folder& b10 = tree.subfolder(top(), "b10");
    Folder& dcim = tree.subfolder(b10, "DCIM");
    EXPECT_EQ(dcim.path, "/media/b10/DCIM");
    EXPECT_EQ(rowsOf(top()), (Texts{"[]", "b10"}));
    EXPECT_EQ(&tree.subfolder(top(), "b10"), &b10);

    tree.startReading(top());
    tree.read(top(), 0, NameList{"a", "B1", "b2", "b10", "b11", "z"});
    EXPECT_EQ(rowsOf(top()), (Texts{"a", "B1", "b2", "b10", "b11", "z"}));
    // The same folder, in its new row, with what it held.
    EXPECT_EQ(&tree.subfolder(top(), "b10"), &b10);
    EXPECT_EQ(FolderTree::rowOf(b10), 3U);
    EXPECT_EQ(tree.folderAt(top(), 3), &b10);
    EXPECT_EQ(&tree.subfolder(b10, "DCIM"), &dcim);

    // A name that differs only in case is another folder.
    Folder& upper = tree.subfolder(top(), "B10");
    EXPECT_NE(&upper, &b10);
    EXPECT_EQ(FolderTree::rowCount(top()), 7U);
    EXPECT_EQ(FolderTree::rowOf(b10), FolderTree::rowOf(upper) == 3 ? 4U : 3U);
}

TEST_F(FolderTreeTest, LinksShowAsNotAnsweringUntilTheySayWhetherTheyAreFolders) {
    tree.startReading(top());
    tree.read(top(), 0, NameList{"photos"});
    tree.linksUnanswered(top(), NameList{"nas", "shared.txt"});
    EXPECT_EQ(rowsOf(top()), (Texts{"nas (unanswered)", "photos", "shared.txt (unanswered)"}));

    // The link to a folder stays, the link to a file goes.
    tree.linksAnswered(top(), NameList{"nas"});
    EXPECT_EQ(rowsOf(top()), (Texts{"nas", "photos"}));

    // Answered in time: the folders come in with no mark.
    Folder& other = tree.subfolder(top(), "photos");
    tree.startReading(other);
    tree.read(other, 0, NameList{"b"});
    tree.linksAnswered(other, NameList{"a", "c"});
    EXPECT_EQ(rowsOf(other), (Texts{"a", "b", "c"}));
}

TEST_F(FolderTreeTest, AHugeFolderMakesNoFolderForANameNotLookedInto) {
    NameList names;
    for (int i = 0; i < 200000; ++i) names.push_back("folder" + std::to_string(i));
    tree.startReading(top());
    tree.read(top(), 0, names);
    ASSERT_EQ(FolderTree::rowCount(top()), 200000U);
    EXPECT_EQ(FolderTree::nameAt(top(), 199999), "folder199999");
    for (std::size_t row = 0; row < 200000; ++row) ASSERT_EQ(FolderTree::openedAt(top(), row), nullptr) << row;
}

}  // namespace
}  // namespace browse
