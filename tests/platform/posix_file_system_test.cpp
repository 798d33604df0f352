// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/posix/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "support/temp_folder.h"

namespace platform::posix {
namespace {

using test_support::TempFolder;
using Files = std::map<std::string, std::string>;

class PosixRename : public ::testing::Test {
protected:
    TempFolder folder;
    PosixFileSystem fileSystem;

    bool rename(const std::string& from, const std::string& to) {
        return fileSystem.rename(folder.pathOf(from), folder.pathOf(to));
    }
};

TEST_F(PosixRename, MovesAFileToAFreeName) {
    folder.writeFile("a.jpg");
    EXPECT_TRUE(rename("a.jpg", "b.jpg"));
    EXPECT_EQ(folder.files(), (Files{{"b.jpg", "a.jpg"}}));
}

TEST_F(PosixRename, RefusesEveryImpossibleRenameAndChangesNothing) {
    folder.writeFile("a.jpg");
    folder.writeFile("taken.jpg");
    folder.makeDirectory("sub");
    const Files before = folder.files();
    struct Case {
        const char* behaviour;
        std::string from, to;
    };
    const Case cases[] = {
        {"existing target", "a.jpg", "taken.jpg"},
        {"missing file", "gone.jpg", "new.jpg"},
        {"name over 255 bytes", "a.jpg", std::string(256, 'n')},
        {"missing target directory", "a.jpg", "nowhere/a.jpg"},
        {"empty new name", "a.jpg", ""},
        {"existing directory as target", "a.jpg", "sub"},
        {"directory into itself", "sub", "sub/inner"},
    };
    for (const Case& c : cases) EXPECT_FALSE(rename(c.from, c.to)) << c.behaviour;
    EXPECT_EQ(folder.files(), before);
    EXPECT_TRUE(folder.exists("sub"));
}

TEST_F(PosixRename, RefusesAnotherDevice) {
    struct stat here {}, shm {};
    if (::stat(folder.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev) {
        GTEST_SKIP() << "no second file system to rename onto";
    }
    folder.writeFile("a.jpg");
    const std::string elsewhere = "/dev/shm/quorvel-test-" + std::to_string(::getpid());
    EXPECT_FALSE(fileSystem.rename(folder.pathOf("a.jpg"), elsewhere));
    EXPECT_TRUE(folder.exists("a.jpg"));
    ::unlink(elsewhere.c_str());
}

TEST_F(PosixRename, SucceedsOntoItsOwnPath) {
    folder.writeFile("a.jpg");
    EXPECT_TRUE(rename("a.jpg", "a.jpg"));
    EXPECT_TRUE(fileSystem.rename(folder.path() + "/./a.jpg", folder.pathOf("a.jpg")));
    EXPECT_EQ(folder.files(), (Files{{"a.jpg", "a.jpg"}}));
}

TEST_F(PosixRename, RefusesASecondHardLinkOfTheSameFile) {
    folder.writeFile("a.jpg");
    ASSERT_EQ(::link(folder.pathOf("a.jpg").c_str(), folder.pathOf("A.JPG").c_str()), 0);
    EXPECT_FALSE(rename("a.jpg", "A.JPG"));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"A.JPG", "a.jpg"}));
}

TEST_F(PosixRename, ChangesOnlyTheCaseOnACaseSensitiveVolume) {
    folder.writeFile("a.JPG");
    EXPECT_TRUE(rename("a.JPG", "a.jpg"));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"a.jpg"}));
}

TEST_F(PosixRename, PlaceholderFallbackNeverReplacesAndLeavesNothingBehind) {
    folder.writeFile("a.jpg");
    folder.writeFile("taken.jpg");
    EXPECT_FALSE(renameOverPlaceholder(folder.pathOf("a.jpg"), folder.pathOf("taken.jpg")));
    EXPECT_FALSE(renameOverPlaceholder(folder.pathOf("gone.jpg"), folder.pathOf("new.jpg")));
    EXPECT_EQ(folder.files(), (Files{{"a.jpg", "a.jpg"}, {"taken.jpg", "taken.jpg"}}));
    EXPECT_TRUE(renameOverPlaceholder(folder.pathOf("a.jpg"), folder.pathOf("b.jpg")));
    EXPECT_EQ(folder.files(), (Files{{"b.jpg", "a.jpg"}, {"taken.jpg", "taken.jpg"}}));
}

class PosixFind : public ::testing::Test {
protected:
    TempFolder folder;
    PosixFileSystem fileSystem;

    TextList findAll(const std::string& pattern) {
        FindState state;
        TextList names;
        for (Text name = fileSystem.findFirst(pattern, state); !name.empty(); name = fileSystem.findNext(state)) {
            names.push_back(name);
        }
        EXPECT_EQ(fileSystem.findNext(state), "");
        fileSystem.findClose(state);
        return names;
    }
};

TEST_F(PosixFind, YieldsBareNamesIncludingDotEntriesAndFolders) {
    folder.writeFile("b2.txt");
    folder.writeFile("b10.txt");
    folder.makeDirectory("dir");
    EXPECT_EQ(findAll(folder.path() + "/*.*"), (TextList{".", "..", "b2.txt", "b10.txt", "dir"}));
    EXPECT_EQ(findAll(folder.path() + "//*.TXT"), (TextList{"b2.txt", "b10.txt"}));
}

TEST_F(PosixFind, EndsAtOnceWhenNothingCanBeListed) {
    EXPECT_TRUE(findAll(folder.path() + "/*.none").empty());
    EXPECT_TRUE(findAll(folder.path() + "/").empty());
    EXPECT_TRUE(findAll(folder.pathOf("missing") + "/*.*").empty());
    FindState never;
    EXPECT_EQ(fileSystem.findNext(never), "");
    fileSystem.findClose(never);
}

}  // namespace
}  // namespace platform::posix
