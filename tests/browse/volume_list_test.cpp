// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "browse/volume_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/manual_asker.h"

namespace browse {
namespace {

using platform::Mount;
using platform::Text;
using Texts = std::vector<std::string>;

// A mount table that the test writes; the volumes answer through the asker.
class TableVolumes final : public platform::Volumes {
public:
    std::vector<Mount> table;
    Texts asked;

    std::vector<Mount> mountTable() override { return table; }
    Text homeDirectory() override { return "/home/user"; }
    Text startDirectory() override { return "/home/user"; }
    bool isDirectory(const Text&) override { return true; }
    bool answers(const Text& root) override {
        asked.push_back(root);
        return true;
    }
    platform::SubfolderListing subfolders(const Text&) override { return {}; }
    std::shared_ptr<platform::FileSystem> openFileSystem() override { return nullptr; }

    void mount(const std::string& at, const std::string& type = "vfat") {
        table.push_back({at, type, "/dev/sd" + std::to_string(table.size()), table.size() + 1});
    }
    void unmount(const std::string& at) {
        std::erase_if(table, [&](const Mount& mount) { return mount.mountPoint == at; });
    }
};

class Recorder final : public VolumeListObserver {
public:
    int offered = 0;
    std::vector<std::size_t> changed;
    void volumesOffered() override { ++offered; }
    void volumeChanged(std::size_t row) override { changed.push_back(row); }
};

class VolumeListTest : public ::testing::Test {
protected:
    VolumeListTest() {
        volumes->mount("/", "ext4");
        volumes->mount("/proc", "proc");
        volumes->mount("/home", "ext4");
        volumes->mount("/media/usb");
        volumes->mount("/srv/data", "ext4");  // neither removable nor home: not offered
    }
    std::shared_ptr<TableVolumes> volumes = std::make_shared<TableVolumes>();
    test_support::ManualAsker asker;
    Recorder recorder;

    static Texts shown(const VolumeList& list) {
        Texts rows;
        for (const OfferedVolume& volume : list.volumes()) rows.push_back(volume.root + std::string(VolumeList::markOf(volume.state)));
        return rows;
    }
};

TEST_F(VolumeListTest, OffersRecognisableVolumesAndMarksThoseThatKeepTheirAnswerUntilTheyAnswer) {
    VolumeList list(volumes, asker, recorder);
    EXPECT_EQ(shown(list), (Texts{"/", "/home", "/media/usb"}));
    EXPECT_EQ(asker.waiting(), 3U);
    EXPECT_EQ(list.rowOf("/media/usb"), 2U);
    EXPECT_EQ(list.rowOf("/srv/data"), std::nullopt);

    asker.waitPastPatience();
    EXPECT_EQ(shown(list), (Texts{"/（无响应）", "/home（无响应）", "/media/usb（无响应）"}));
    EXPECT_EQ(recorder.changed, (std::vector<std::size_t>{0, 1, 2}));
    asker.answerWaiting();
    EXPECT_EQ(shown(list), (Texts{"/", "/home", "/media/usb"}));
    EXPECT_EQ(volumes->asked, (Texts{"/", "/home", "/media/usb"}));

    // An answer within the wait leaves the row as it was.
    volumes->mount("/media/card");
    list.offerVolumes();
    recorder.changed.clear();
    asker.answerWaiting();
    asker.waitPastPatience();
    EXPECT_EQ(shown(list), (Texts{"/", "/home", "/media/usb", "/media/card"}));
    EXPECT_EQ(recorder.changed, (std::vector<std::size_t>{3}));  // from asking to answering, no mark
}

TEST_F(VolumeListTest, OfferedAnewAVolumeKeepsWhatWasLearntOfItAndTheOneOnShowStaysEvenGone) {
    VolumeList list(volumes, asker, recorder);
    asker.waitPastPatience();  // none answers
    list.show("/media/usb");
    volumes->unmount("/media/usb");
    volumes->mount("/media/card");
    list.offerVolumes();
    // Only the new volume is asked; the rest keep their marks; the gone one on show stays, last.
    EXPECT_EQ(asker.waiting(), 4U);
    EXPECT_EQ(shown(list), (Texts{"/（无响应）", "/home（无响应）", "/media/card", "/media/usb（无响应）"}));
    EXPECT_EQ(list.shown(), "/media/usb");

    // Chosen, a volume gone meanwhile is refused, and the list keeps showing what it showed.
    volumes->unmount("/media/card");
    EXPECT_FALSE(list.choose(*list.rowOf("/media/card")));
    EXPECT_EQ(list.rowOf("/media/card"), std::nullopt);
    EXPECT_EQ(list.shown(), "/media/usb");
    EXPECT_TRUE(list.choose(*list.rowOf("/home")));
    EXPECT_EQ(list.shown(), "/home");
    list.offerVolumes();
    EXPECT_EQ(list.rowOf("/media/usb"), std::nullopt);

    // A volume the table would not offer (a tmpfs the program started on) is offered once shown.
    list.show("/tmp");
    EXPECT_EQ(list.rowOf("/tmp"), 2U);
    EXPECT_EQ(list.shown(), "/tmp");
}

TEST_F(VolumeListTest, FindsEachOfThousandsOfVolumesByItsRoot) {
    for (int i = 0; i < 3000; ++i) volumes->mount("/media/v" + std::to_string(i));
    asker.answerAtOnce(true);
    VolumeList list(volumes, asker, recorder);
    ASSERT_EQ(list.volumes().size(), 3003U);
    for (std::size_t row = 0; row < list.volumes().size(); ++row) EXPECT_EQ(list.rowOf(list.volumes()[row].root), row);
    EXPECT_EQ(recorder.offered, 1);
}

}  // namespace
}  // namespace browse
