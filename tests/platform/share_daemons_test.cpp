// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/posix/share_daemons.h"

#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include <string>
#include <vector>

namespace platform::posix {
namespace {

// Which volumes may be asked for a name they may not take, and which are Samba's shares (lookups
// ignore case there, and nothing is asked to tell), by the mount table alone.
TEST(ShareDaemons, OnlyDisksAndImagesAreAskedForNamesTheyMayNotTake) {
    // Kept in one string because the cases below build their directories from it, and they have to
    // lie under this very mount point.
    const std::string gvfs = "/run/user/0/gvfs";
    // Each mount has its own device number, the key by which the cases refer to it. Major 8 stands
    // for real disks here; the FUSE and network mounts have major 0.
    const std::vector<Mount> mounts = {
        {"/", "ext4", "/dev/sda1", makedev(8, 1)},
        {"/media/card", "exfat", "/dev/sdb1", makedev(8, 17)},
        {"/media/ntfs", "fuseblk", "/dev/sdc1", makedev(0, 40)},
        {"/media/image", "fuse.fusefat", "/srv/card.img", makedev(0, 41)},
        {"/mnt/smb", "fuse.smbnetfs", "smbnetfs", makedev(0, 42)},
        {gvfs, "fuse.gvfsd-fuse", "gvfsd-fuse", makedev(0, 43)},
        {"/run/user/0/kio-fuse-x", "fuse.kio-fuse", "kio-fuse", makedev(0, 44)},
        {"/mnt/server", "fuse.sshfs", "me@127.0.0.1:/srv", makedev(0, 45)},
        {"/mnt/cifs", "cifs", "//127.0.0.1/share", makedev(0, 46)},
    };
    // One directory with the device it is on, and the answers expected from both functions for
    // that pair.
    struct Case {
        dev_t device;
        std::string directory;
        NameAsking asking;
        bool smbShare;
    };
    // The device alone does not settle the answer: 0:43 appears three times and 0:44 three times,
    // with answers that differ by the directory below the mount point. The path part has to match
    // whole, so "smb/" under kio-fuse is a Samba share while "smbshare/" is not.
    const Case cases[] = {
        {makedev(8, 1), "/home/me/", NameAsking::Probe, false},
        {makedev(8, 17), "/media/card/DCIM/", NameAsking::Probe, false},
        {makedev(0, 40), "/media/ntfs/", NameAsking::Probe, false},
        {makedev(0, 41), "/media/image/", NameAsking::Probe, false},
        {makedev(0, 42), "/mnt/smb/127.0.0.1/share/", NameAsking::NeverSendUnfitNames, true},
        {makedev(0, 43), gvfs + "/smb-share:server=127.0.0.1,share=photos/", NameAsking::NeverSendUnfitNames, true},
        {makedev(0, 43), gvfs + "/sftp:host=127.0.0.1/home/", NameAsking::DoNotProbe, false},
        {makedev(0, 43), gvfs + "/", NameAsking::DoNotProbe, false},
        {makedev(0, 44), "/run/user/0/kio-fuse-x/smb/127.0.0.1/share/", NameAsking::NeverSendUnfitNames, true},
        {makedev(0, 44), "/run/user/0/kio-fuse-x/sftp/127.0.0.1/home/", NameAsking::NeverSendUnfitNames, false},
        {makedev(0, 44), "/run/user/0/kio-fuse-x/smbshare/", NameAsking::NeverSendUnfitNames, false},
        {makedev(0, 45), "/mnt/server/photos/", NameAsking::DoNotProbe, false},
        {makedev(0, 46), "/mnt/cifs/", NameAsking::Probe, false},
        // Not in the table (gone meanwhile): as a disk.
        {makedev(0, 99), "/mnt/gone/", NameAsking::Probe, false},
    };
    // Both functions get the same table, device and directory, so a case also shows that the two
    // answers fit together.
    for (const Case& c : cases) {
        EXPECT_EQ(nameAskingOf(mounts, c.device, c.directory), c.asking) << c.directory;
        EXPECT_EQ(isSmbShare(mounts, c.device, c.directory), c.smbShare) << c.directory;
    }
}

TEST(ShareDaemons, SharesTakeUtf8NamesOfAtMost255Bytes) {
    EXPECT_TRUE(shareTakesName("IMG_0001.jpg"));
    // Three bytes for each of the two characters and four for ".jpg": 10 bytes of valid UTF-8.
    EXPECT_TRUE(shareTakesName("照片.jpg"));
    EXPECT_TRUE(shareTakesName(std::string(255, 'a')));
    // One byte over the limit, where the line above is exactly on it.
    EXPECT_FALSE(shareTakesName(std::string(256, 'a')));
    // The byte 0xff occurs nowhere in valid UTF-8.
    EXPECT_FALSE(shareTakesName("\xff.jpg"));
    // 0xd5 opens a two-byte sequence, but the next byte, 0xd5 again, is not a continuation byte
    // (0x80 to 0xbf).
    EXPECT_FALSE(shareTakesName("\xd5\xd5\xc6\xac.jpg"));  // GBK
}

// Samba shows a name that Windows reserves under an 8.3 name of its own making.
TEST(ShareDaemons, SmbSharesStoreAsItIsEveryNameThatWindowsTakes) {
    // Near misses that must pass: "." and ".." although they end in a dot, device names with no
    // digit, with 0 or with two digits, and a device name that is only the end of a longer word.
    const char* const stored[] = {"IMG_0001.jpg", "照片.jpg", ".hidden", ".", "..", "a.b.c", " leading space",
                                  "COM10.jpg", "CONSOLE.jpg", "com0", "LPT", "xcon.jpg", "a~1.jpg"};
    // Three reasons to be changed: a dot or space at the end, a device name in either case and
    // with whatever extension, and a character Windows forbids, control characters such as the tab
    // among them.
    const char* const changed[] = {"a.",    "...",      "trailing ", "COM1.jpg", "com9",   "lpt3.tar.gz", "CON",
                                   "nul.x", "Aux.jpg",  "prn",       "a:b.jpg",  "a?.jpg", "a*.jpg",      "a\\b.jpg",
                                   "a\"b",  "<a>.jpg",  "a|b",       "tab\t.jpg"};
    // The name is streamed into the message, since the line number is the same for the whole list.
    for (const char* name : stored) EXPECT_TRUE(smbShareStoresNameAsIs(name)) << name;
    for (const char* name : changed) EXPECT_FALSE(smbShareStoresNameAsIs(name)) << name;
}

}  // namespace
}  // namespace platform::posix
