// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// The stand-in for the kernel's vfat and exFAT drivers must behave as they do, or the volume
// tests that run on it prove nothing about them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "support/entries.h"
#include "support/volume.h"

namespace volumes {
namespace {

using test_support::entryNames;
using Names = std::vector<std::string>;

class VfatStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string whyNot = test_support::whyCannotMount(test_support::VolumeKind::VfatStandIn);
        // Returns from SetUp with volume still null; the skip also keeps the test body from
        // running, and pathOf and names would dereference that null.
        if (!whyNot.empty()) GTEST_SKIP() << whyNot;
        volume = std::make_unique<test_support::Volume>(test_support::VolumeKind::VfatStandIn);
    }

    std::unique_ptr<test_support::Volume> volume;

    std::string pathOf(const std::string& name) const { return volume->root() + "/" + name; }
    Names names() const { return entryNames(volume->root()); }
    // 0, or the errno of the failure.
    int renameError(const std::string& from, const std::string& to, unsigned flags) const {
        // errno is read within the same expression as the call, before the temporary path strings
        // are destroyed.
        return ::renameat2(AT_FDCWD, pathOf(from).c_str(), AT_FDCWD, pathOf(to).c_str(), flags) == 0 ? 0 : errno;
    }
    // 0, or the errno of the failure. O_EXCL makes an existing entry an error; without it the open
    // would succeed on that entry. Success leaves an empty file behind.
    int createError(const std::string& name) const {
        const int file = ::open(pathOf(name).c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
        if (file < 0) return errno;
        ::close(file);
        return 0;
    }
    // 0 when the lookup fails, so a caller must rule out 0 before comparing two results: two
    // failures would look equal.
    ino_t inodeOf(const std::string& name) const {
        struct stat info {};
        return ::lstat(pathOf(name).c_str(), &info) == 0 ? info.st_ino : 0;
    }
};

TEST_F(VfatStandIn, FindsNamesWhateverTheirCaseWithOneInodeNumberPerEntry) {
    ASSERT_TRUE(test_support::createFile(pathOf("Photo.jpg"), "photo"));
    const ino_t inode = inodeOf("Photo.jpg");
    ASSERT_NE(inode, 0u);
    EXPECT_EQ(inodeOf("photo.JPG"), inode);
    EXPECT_EQ(inodeOf("PHOTO.JPG"), inode);
    EXPECT_EQ(test_support::contentOf(pathOf("pHoTo.jpg")), "photo");
    EXPECT_EQ(createError("PHOTO.jpg"), EEXIST) << "a new file in another spelling of an existing one";
    EXPECT_EQ(names(), (Names{"Photo.jpg"})) << "the name keeps the spelling it was made with";
}

TEST_F(VfatStandIn, RenamesToAnotherSpellingAsTheKernelDriversDo) {
    ASSERT_TRUE(test_support::createFile(pathOf("a001.txt"), "a"));
    ASSERT_TRUE(test_support::createFile(pathOf("other.txt"), "other"));
    const ino_t inode = inodeOf("a001.txt");

    EXPECT_EQ(renameError("a001.txt", "A001.txt", 0), 0) << "a plain rename reports success";
    EXPECT_EQ(names(), (Names{"a001.txt", "other.txt"})) << "and changes nothing";
    EXPECT_EQ(renameError("a001.txt", "A001.txt", RENAME_NOREPLACE), EEXIST);
    EXPECT_EQ(renameError("a001.txt", "OTHER.TXT", RENAME_NOREPLACE), EEXIST);
    EXPECT_EQ(names(), (Names{"a001.txt", "other.txt"}));

    // Two steps through a free name do change the spelling, and the entry keeps its inode number.
    EXPECT_EQ(renameError("a001.txt", "a001.txt~step", RENAME_NOREPLACE), 0);
    // No entry matches "A001.txt" in any case now, so resolve() reports it missing and keeps the
    // spelling asked for.
    EXPECT_EQ(renameError("a001.txt~step", "A001.txt", RENAME_NOREPLACE), 0);
    EXPECT_EQ(names(), (Names{"A001.txt", "other.txt"}));
    EXPECT_EQ(inodeOf("a001.TXT"), inode);
    EXPECT_EQ(test_support::contentOf(pathOf("A001.txt")), "a");
}

TEST_F(VfatStandIn, RefusesNamesThatFatCannotHold) {
    ASSERT_TRUE(test_support::createFile(pathOf("a.txt"), "a"));
    // The first name starts with 0xb2, a UTF-8 continuation byte that cannot lead a character;
    // each other name holds one forbidden character.
    for (const std::string name : {"\xb2\xe2.txt", "a:b.txt", "what?.txt", "a*.txt", "pipe|.txt"}) {
        EXPECT_EQ(createError(name), EINVAL) << name;
        // A refused rename leaves a.txt in place, which the next round needs as its source.
        EXPECT_EQ(renameError("a.txt", name, RENAME_NOREPLACE), EINVAL) << name;
    }
    // The character is the bytes e5 9b be: validUtf8 reads a lead byte of length 3, then two
    // continuation bytes.
    EXPECT_EQ(createError("图.txt"), 0) << "valid UTF-8 is held";
    // Also shows that no refused name left an entry.
    EXPECT_EQ(names(), (Names{"a.txt", "图.txt"}));
}

}  // namespace
}  // namespace volumes
