// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// Why a rename failed, as its row tells it after the walk, for each cause a volume gives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>

#include "job/rename_walk.h"
#include "job/selection_import.h"
#include "job/status_texts.h"
#include "platform/posix/posix_file_system.h"
#include "support/entries.h"
#include "support/capabilities.h"
#include "support/own_mounts.h"
#include "support/volume.h"

namespace job {
namespace {

using test_support::Volume;
using test_support::VolumeKind;

void writeFile(const std::string& path, const std::string& content = "x") {
    ASSERT_TRUE(test_support::createFile(path, content)) << path;
}

// Fills the volume's free blocks, leaving the files as they are. ext4 gives back blocks that it
// had set aside for a file once the file is closed: the filling goes on until a new file gets
// none.
void fillVolume(const std::string& folder) {
    const std::string block(1 << 16, 'f');
    for (int round = 0; round < 64; ++round) {
        const int file = ::open((folder + "/../filler" + std::to_string(round)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(file, 0);
        std::size_t written = 0;
        for (std::size_t size = block.size(); size > 0; size /= 2) {
            while (::write(file, block.data(), size) == static_cast<ssize_t>(size)) written += size;
        }
        ::fsync(file);
        ::close(file);
        ::sync();
        if (written == 0) return;
    }
    FAIL() << "the volume kept giving back blocks";
}

// One file, a.jpg, chosen in a folder of its own on an ext4 image; what is done to the folder
// between the import and the walk; the new base name; the reason its row then gives.
struct Cause {
    const char* what;
    std::string newBase;
    std::function<void(const std::string& folder)> before;
    bool withoutOverridingModes;
    std::string reason;
};

class FailureReasons : public ::testing::Test {
protected:
    void SetUp() override {
        static const std::string whyNot = test_support::enterOwnMountNamespace();
        if (!whyNot.empty()) GTEST_SKIP() << whyNot;
        if (const std::string why = test_support::whyCannotMount(VolumeKind::Ext4); !why.empty()) GTEST_SKIP() << why;
        volume = std::make_unique<Volume>(VolumeKind::Ext4);
    }
    std::unique_ptr<Volume> volume;
    std::vector<std::unique_ptr<test_support::Mounted>> mounts;
};

TEST_F(FailureReasons, EachFailedRowSaysWhyInTheWordsOfItsCause) {
    const std::string longest(250, 'n');
    const Cause causes[] = {
        {"another file took the new name after the marks", "b",
         [](const std::string& folder) { writeFile(folder + "/b.jpg"); }, false, "新文件名已被占用"},
        {"the file is gone", "b", [](const std::string& folder) { ::unlink((folder + "/a.jpg").c_str()); }, false,
         "原文件已不在文件夹中"},
        {"a name too long for the volume", std::string(300, 'n'), {}, false, "新文件名超过本卷允许的长度"},
        {"a folder the user may not write", "b", [](const std::string& folder) { ::chmod(folder.c_str(), 0555); },
         true, "没有在此文件夹中改名的权限"},
        {"a read-only volume", "b",
         [this](const std::string& folder) {
             mounts.push_back(std::make_unique<test_support::Mounted>(folder, folder, "", MS_BIND));
             ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
         },
         false, "所在的卷是只读的"},
        // The volume has no block left, and the folder's blocks no room for another long name.
        // Last, as it leaves the volume full.
        {"a full volume", longest,
         [](const std::string& folder) {
             fillVolume(folder);
             for (int more = 0; more < 1000; ++more) {
                 const std::string name = folder + "/" + std::to_string(more) + std::string(240, 'f');
                 const int file = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                 if (file < 0) {
                     ASSERT_EQ(errno, ENOSPC);
                     return;
                 }
                 ::close(file);
             }
             FAIL() << "the folder never filled";
         },
         false, "所在的卷已满"},
    };
    int serial = 0;
    for (const Cause& cause : causes) {
        SCOPED_TRACE(cause.what);
        const std::string folder = volume->root() + "/" + std::to_string(++serial);
        ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
        writeFile(folder + "/a.jpg", "a");
        RenameJob job;
        importSelection(job, folder, {"a.jpg"});
        job.NewNames = NameList{cause.newBase};
        if (cause.before) cause.before(folder);
        platform::posix::PosixFileSystem fileSystem;
        {
            std::unique_ptr<test_support::HeldToModes> lowered;
            if (cause.withoutOverridingModes) lowered = std::make_unique<test_support::HeldToModes>();
            renameAll(job, fileSystem, 1, {});
        }
        EXPECT_EQ(job.RenameTable.cell(0, ColResult), RenameFailed);
        EXPECT_EQ(job.RenameTable.failureReason(0), cause.reason);
        EXPECT_EQ(test_support::contentOf(folder + "/a.jpg").value_or("gone"),
                  cause.reason == "原文件已不在文件夹中" ? "gone" : "a");
    }
    mounts.clear();
    EXPECT_EQ(volume->unmountAndCheck(), "");
}

}  // namespace
}  // namespace job
