// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/directory_scan.h"

#include <gtest/gtest.h>

#include "platform/posix/posix_file_system.h"
#include "support/temp_folder.h"

namespace job {
namespace {

using platform::TextList;
using test_support::TempFolder;

// Runs scanDirectory on a real temporary folder through the POSIX file system and checks which
// names come back and in what order. The scan() helper gives each call an empty list and turns the
// result into texts, so a test can compare whole lists. A test that needs a list with earlier
// names in it calls scanDirectory itself. buildScanPattern is plain text joining and is checked
// without a folder.
class DirectoryScan : public ::testing::Test {
protected:
    TempFolder folder;
    platform::posix::PosixFileSystem fileSystem;

    TextList scan(const Text& directory, const Text& pattern) {
        platform::NameList names;
        scanDirectory(fileSystem, directory, pattern, names);
        return platform::toTexts(names);
    }
};

TEST(BuildScanPattern, JoinsWithOneSeparatorAndTrimsNothing) {
    EXPECT_EQ(buildScanPattern("/pics", "*.jpg"), "/pics/*.jpg");
    // The directory is joined as it stands, so one that ends with "/" yields two. POSIX path
    // lookup reads a run of slashes as one.
    EXPECT_EQ(buildScanPattern("/pics/", "*.jpg"), "/pics//*.jpg");
    EXPECT_EQ(buildScanPattern("/pics", ""), "/pics/");
}

TEST_F(DirectoryScan, ListsMatchingNamesInNaturalOrderWithoutDotEntries) {
    for (const char* name : {"IMG_10.JPG", "img_2.jpg", "IMG_1.jpg", "notes.txt", "...", ".hidden.jpg", "..x"}) {
        folder.writeFile(name);
    }
    folder.makeDirectory("album.jpg");

    // Digit runs compare by value and letters without case: 1, 2, 10, where plain byte order would
    // put "IMG_10.JPG" first. The folder album.jpg is listed like a file.
    EXPECT_EQ(scan(folder.path(), "*.jpg"), (TextList{".hidden.jpg", "album.jpg", "IMG_1.jpg", "img_2.jpg", "IMG_10.JPG"}));
    // "..." and "..x" are ordinary names and must survive; just "." and ".." are dropped.
    EXPECT_EQ(scan(folder.path(), "*.*"),
              (TextList{"...", "..x", ".hidden.jpg", "album.jpg", "IMG_1.jpg", "img_2.jpg", "IMG_10.JPG", "notes.txt"}));
    EXPECT_EQ(scan(folder.path(), "*"), scan(folder.path(), "*.*"));
    EXPECT_EQ(scan(folder.path(), "img_?.*"), (TextList{"IMG_1.jpg", "img_2.jpg"}));
}

TEST_F(DirectoryScan, GivesNothingForNoMatchAnEmptyPatternOrAMissingDirectory) {
    folder.writeFile("a.txt");
    EXPECT_TRUE(scan(folder.path(), "*.bmp").empty());
    EXPECT_TRUE(scan(folder.path(), "").empty());
    EXPECT_TRUE(scan(folder.pathOf("gone"), "*.*").empty());
    // A path that names a file gives an empty list, as a missing directory does.
    EXPECT_TRUE(scan(folder.pathOf("a.txt"), "*.*").empty());
}

TEST_F(DirectoryScan, APatternHoldingTheSeparatorMatchesNothing) {
    folder.makeDirectory("sub");
    folder.writeFile("sub/inner.jpg");
    folder.writeFile("outer.jpg");
    for (const char* pattern : {"sub/*.jpg", "../*.*", "/*", "*/", "./*.jpg"}) {
        EXPECT_TRUE(scan(folder.pathOf("sub"), pattern).empty()) << pattern;
        EXPECT_TRUE(scan(folder.path(), pattern).empty()) << pattern;
    }
}

TEST_F(DirectoryScan, AcceptsADirectoryThatEndsWithTheSeparator) {
    folder.writeFile("a.txt");
    EXPECT_EQ(scan(folder.path() + "/", "*.txt"), (TextList{"a.txt"}));
}

TEST_F(DirectoryScan, AppendsAfterTheNamesAlreadyInTheList) {
    folder.writeFile("a.txt");
    platform::NameList names{"kept"};
    scanDirectory(fileSystem, folder.path(), "*.txt", names);
    // The second call neither clears the list nor drops duplicates, so "a.txt" stands there twice.
    scanDirectory(fileSystem, folder.path(), "*.txt", names);
    EXPECT_EQ(names, (TextList{"kept", "a.txt", "a.txt"}));
}

TEST_F(DirectoryScan, KeepsNamesThatAreNotUtf8AndNamesOf255Bytes) {
    const Text gbk = "\xb2\xe2\xca\xd4.txt";
    const Text longest = Text(251, 'n') + ".txt";
    folder.writeFile(gbk);
    folder.writeFile(longest);
    // 251 letters and ".txt" make 255 bytes, the longest name that common Linux file systems take.
    EXPECT_EQ(scan(folder.path(), "*.TXT"), (TextList{longest, gbk}));
}

}  // namespace
}  // namespace job
