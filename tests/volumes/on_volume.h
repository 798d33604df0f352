// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/temp_folder.h"
#include "support/volume.h"

namespace volumes {

using test_support::VolumeKind;

// A test that runs once on each kind of volume, named after it ("…/exfat"): a fresh volume is
// mounted for each test and a folder made on it; a machine that cannot mount that kind skips.
class OnVolume : public ::testing::TestWithParam<VolumeKind> {
protected:
    void SetUp() override {
        const std::string whyNot = test_support::whyCannotMount(GetParam());
        if (!whyNot.empty()) GTEST_SKIP() << test_support::volumeName(GetParam()) << ": " << whyNot;
        volume = std::make_unique<test_support::Volume>(GetParam());
        folder = std::make_unique<test_support::TempFolder>(volume->root(), "test-");
    }
    void TearDown() override {
        folder.reset();
        if (volume) {
            EXPECT_EQ(volume->unmountAndCheck(), "") << "the file system of " << volume->name() << " is damaged";
        }
        volume.reset();
    }

    // fusefat loses a folder's entries when it moves the folder: there a folder's rename is
    // refused before anything is asked of the volume, and the folder stays as it was.
    bool movesFolders() const { return GetParam() != VolumeKind::Fat32; }
    // Samba's shares, whichever way they are reached.
    bool isSmbShare() const {
        const VolumeKind kind = GetParam();
        return kind == VolumeKind::Smbnetfs || kind == VolumeKind::GvfsSmb || kind == VolumeKind::KioFuseSmb;
    }
    // Known, not looked up: on kio-fuse a lookup of another spelling would show in listings.
    bool lookupsIgnoreCase() const {
        const VolumeKind kind = GetParam();
        return isSmbShare() || kind == VolumeKind::VfatStandIn || kind == VolumeKind::Exfat || kind == VolumeKind::Fat32;
    }

    std::unique_ptr<test_support::Volume> volume;
    std::unique_ptr<test_support::TempFolder> folder;
};

inline std::string nameOfVolume(const ::testing::TestParamInfo<VolumeKind>& info) {
    return std::string(test_support::volumeName(info.param));
}

}  // namespace volumes

#define QUORVEL_ON_EVERY_VOLUME(suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(, suite, ::testing::ValuesIn(test_support::everyVolume()), volumes::nameOfVolume)
