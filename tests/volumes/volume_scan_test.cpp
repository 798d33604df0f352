// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// The directory scan through the real engine on each kind of volume.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "job/directory_scan.h"
#include "on_volume.h"
#include "platform/posix/posix_file_system.h"
#include "support/entries.h"

namespace volumes {
namespace {

using platform::TextList;

class VolumeScan : public OnVolume {
protected:
    platform::posix::PosixFileSystem fileSystem;

    TextList scan(const std::string& pattern) {
        platform::NameList names;
        job::scanDirectory(fileSystem, folder->path(), pattern, names);
        return platform::toTexts(names);
    }
};

TEST_P(VolumeScan, ListsEveryEntryInNaturalOrderAndMatchesWithoutCase) {
    // In natural order; the names that the volume cannot hold are left out below. A Samba share
    // is sent neither "..." (stored under an 8.3 name) nor a name that is not UTF-8.
    const TextList every = {"...", ".hidden", "b2.txt", "b10.txt", "dir", "IMG_1.JPG", "img_2.jpg", "\xb2\xe2.txt", "图.txt"};
    const TextList mayBeRefused = {"\xb2\xe2.txt", "图.txt"};
    const auto among = [](const TextList& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    TextList held;
    for (const std::string& name : every) {
        if (isSmbShare() && (name == "..." || name == "\xb2\xe2.txt")) continue;
        const bool made = name == "dir" ? ::mkdir(folder->pathOf(name).c_str(), 0755) == 0
                                        : test_support::createFile(folder->pathOf(name), name);
        if (made) held.push_back(name);
        EXPECT_TRUE(made || among(mayBeRefused, name)) << name << " only those two may be refused";
    }
    const auto has = [&](const std::string& name) { return among(held, name); };

    EXPECT_EQ(scan("*.*"), held);
    TextList sorted = scan("*");
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, test_support::entryNames(folder->path())) << "the scan lists what the listing holds";
    EXPECT_EQ(scan("*.jpg"), (TextList{"IMG_1.JPG", "img_2.jpg"}));
    EXPECT_EQ(scan("B?.TXT"), (TextList{"b2.txt"}));
    EXPECT_EQ(scan("?.txt"), has("图.txt") ? TextList{"图.txt"} : TextList{}) << "? matches one character";
    EXPECT_TRUE(scan("*.none").empty());
}

QUORVEL_ON_EVERY_VOLUME(VolumeScan);

}  // namespace
}  // namespace volumes
