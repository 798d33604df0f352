// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/posix/mount_table.h"

#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace platform::posix {
namespace {

// Checks how Linux mountinfo text becomes a list of mounts and how that list answers questions
// about paths. parseMountInfo is fed written lines, and readMountTable the live table of the test
// process. The later tests skip the parser and build their mounts directly, then ask whether a
// path lies below a folder, which volumes are worth offering, which mount holds a path, and
// whether a folder's mounts have changed. Paths are compared as bytes and by whole components
// throughout.
TEST(MountTable, GivesEachMountPointAsItsExactBytes) {
    struct Case {
        const char* line;
        std::string mountPoint;
        std::string type;
        std::string source;
        dev_t device;
    };
    // The third field is the device, the fifth the mount point; type and source follow the lone
    // "-", however many optional fields stand before it. A backslash with three octal digits is
    // one byte: \040 is 32, a space, and \134 the backslash itself. In "a\9b" the 9 is no octal
    // digit, so the text stays as it is. The two spaces after tmpfs enclose an empty source;
    // taking them as one separator would make "rw" the source. A device must read as a whole, so
    // "8:1:" gives 0.
    const Case cases[] = {
        {"22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw", "/", "ext4", "/dev/sda1", makedev(8, 1)},
        {"40 22 0:35 / /media/My\\040Disk rw - vfat /dev/sdb1 rw", "/media/My Disk", "vfat", "/dev/sdb1", makedev(0, 35)},
        {"41 22 259:1048575 / /mnt/a\\011b\\012c\\134d rw - ext4 /dev/sdc1 rw", "/mnt/a\tb\nc\\d", "ext4", "/dev/sdc1",
         makedev(259, 1048575)},
        // Bytes that are not UTF-8 stand as they are; a lone backslash too.
        {"42 22 0:37 / /media/caf\xe9 rw - exfat /dev/sdd1 rw", "/media/caf\xe9", "exfat", "/dev/sdd1", makedev(0, 37)},
        {"43 22 0:38 / /media/caf\xef\xbf\xbd rw - exfat /dev/sde1 rw", "/media/caf\xef\xbf\xbd", "exfat", "/dev/sde1",
         makedev(0, 38)},
        {"44 22 0:39 / /media/a\\9b rw - ext4 /dev/sdf1 rw", "/media/a\\9b", "ext4", "/dev/sdf1", makedev(0, 39)},
        // Any number of optional fields before the separator.
        {"45 22 0:40 / /media/nas rw,nosuid shared:7 master:3 propagate_from:2 - fuse.sshfs me@host:/ rw", "/media/nas",
         "fuse.sshfs", "me@host:/", makedev(0, 40)},
        {"46 22 0:41 / /media/empty rw - tmpfs  rw", "/media/empty", "tmpfs", "", makedev(0, 41)},
        {"47 22 0:42 / /media/old rw - fuse.sshfs me@host:/photos\\040old rw", "/media/old", "fuse.sshfs",
         "me@host:/photos old", makedev(0, 42)},
        // A device field that does not read as one gives no device, and the mount still counts.
        {"48 22 0:x / /media/odd rw - ext4 /dev/sdg1 rw", "/media/odd", "ext4", "/dev/sdg1", 0},
        {"49 22 8:1: / /media/odd rw - ext4 /dev/sdg1 rw", "/media/odd", "ext4", "/dev/sdg1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<Mount> mounts = parseMountInfo(c.line);
        // Ends the test before mounts[0] is read from an empty list.
        ASSERT_EQ(mounts.size(), 1u);
        EXPECT_EQ(mounts[0].mountPoint, c.mountPoint);
        EXPECT_EQ(mounts[0].type, c.type);
        EXPECT_EQ(mounts[0].source, c.source);
        EXPECT_EQ(mounts[0].device, c.device);
    }
}

TEST(MountTable, KeepsTheTablesOrderAndSkipsLinesItCannotRead) {
    // Two lines drop out: "garbage" has no fields to read, and the one for /media/c lacks the "-"
    // separator. The last line has no line break and still counts.
    const std::string table =
        "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "garbage\n"
        "23 22 0:5 / /media/b rw - ext4 /dev/sdb1 rw\n"
        "24 22 0:6 / /media/c rw shared:2\n"
        "25 22 0:7 / /media/a rw - ext4 /dev/sdc1 rw";
    const std::vector<Mount> mounts = parseMountInfo(table);
    ASSERT_EQ(mounts.size(), 3u);
    EXPECT_EQ(mounts[0].mountPoint, "/");
    EXPECT_EQ(mounts[1].mountPoint, "/media/b");
    // /media/a follows /media/b as in the text: the list is not sorted.
    EXPECT_EQ(mounts[2].mountPoint, "/media/a");
    EXPECT_EQ(mounts[2].source, "/dev/sdc1");
}

TEST(MountTable, ThisProcessHasARoot) {
    const std::vector<Mount> mounts = readMountTable();
    ASSERT_FALSE(mounts.empty());
    // The other mounts depend on the machine, so the root is all that can be asked for.
    EXPECT_TRUE(std::any_of(mounts.begin(), mounts.end(), [](const Mount& m) { return m.mountPoint == "/"; }));
}

TEST(MountTable, PathsLieBelowWholeComponentsOnly) {
    struct Case {
        const char* path;
        const char* folder;
        bool below;
    };
    // A folder lies at or below itself, and a slash at its end makes no difference. "/mediaX"
    // begins with "/media", but the next byte is no slash, so it is outside. A relative path is
    // below nothing, not even the root.
    const Case cases[] = {
        {"/media/usb", "/media", true},  {"/media", "/media", true},    {"/mediaX", "/media", false},
        {"/media/usb", "/media/", true}, {"/anything", "/", true},      {"relative", "/", false},
        {"/media", "/media/usb", false}, {"/media/usb:", "/media/usb", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isAtOrBelow(c.path, c.folder), c.below) << c.path << " in " << c.folder;
}

std::vector<Mount> table(const std::vector<std::pair<std::string, std::string>>& mounts) {
    std::vector<Mount> parsed;
    // Every mount gets the same source and the default device, so the tests built on this depend
    // on mount point and type alone.
    for (const auto& [mountPoint, type] : mounts) parsed.push_back({mountPoint, type, "source"});
    return parsed;
}

TEST(MountTable, OffersTheRootRemovableMediaAndHomesVolumeOnly) {
    // Being under a media folder is not enough, nor is being a real disk: /mnt/ram is dropped for
    // its type and /srv/data for its place. /mediation only begins like /media. /home is outside
    // the media folders too, but holds the home folder /home/me and is therefore offered. The
    // stick listed twice appears once, and the results keep the order of the table.
    const std::vector<Mount> mounts = table({
        {"/", "ext4"},
        {"/proc", "proc"},
        {"/home", "btrfs"},
        {"/var/lib/docker/overlay2/x/merged", "overlay"},
        {"/snap/core/1", "squashfs"},
        {"/run/user/1000", "tmpfs"},
        {"/media/me/USB STICK", "vfat"},
        {"/media/me/caf\xe9", "exfat"},
        {"/run/media/me/CARD", "exfat"},
        {"/mnt/nas", "fuse.sshfs"},
        {"/mnt/ram", "tmpfs"},
        {"/mediation", "ext4"},
        {"/srv/data", "xfs"},
        {"/media/me/USB STICK", "vfat"},  // mounted twice over
    });
    EXPECT_EQ(recognisableVolumes(mounts, "/home/me"),
              (std::vector<Text>{"/", "/home", "/media/me/USB STICK", "/media/me/caf\xe9", "/run/media/me/CARD",
                                 "/mnt/nas"}));
    // A home on the root volume adds nothing.
    EXPECT_EQ(recognisableVolumes(table({{"/", "ext4"}, {"/srv/data", "xfs"}}), "/root"), std::vector<Text>{"/"});
}

TEST(MountTable, APathBelongsToTheDeepestMountAboveIt) {
    const std::vector<Mount> mounts = table({{"/", "ext4"}, {"/media/usb", "vfat"}, {"/media/usb/inner", "ext4"}});
    struct Case {
        const char* path;
        const char* holding;
    };
    // "/media/usb/photos" lies below both "/" and "/media/usb", and the longer one wins.
    // "/media/usb:" and "/media/usbstick" share only the beginning of the name, so they fall to
    // the root.
    const Case cases[] = {
        {"/", "/"},
        {"/media", "/"},
        {"/media/usb", "/media/usb"},
        {"/media/usb/photos", "/media/usb"},
        {"/media/usb:", "/"},
        {"/media/usb/inner/deep", "/media/usb/inner"},
        {"/media/usbstick", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(mountPointHolding(mounts, c.path), c.holding) << c.path;
    EXPECT_TRUE(isMountPoint(mounts, "/media/usb"));
    EXPECT_TRUE(isMountPoint(mounts, "/"));
    EXPECT_FALSE(isMountPoint(mounts, "/media/usb:"));
    // A folder on the root volume with a mount somewhere below it is not a mount point itself.
    EXPECT_FALSE(isMountPoint(mounts, "/media"));
}

// A folder on show at /media/stick/DCIM, with /media and a card at /media/stick mounted.
TEST(MountTable, TellsWhetherAVolumeCameOrWentAtOrAboveAFolder) {
    // All three mounts lie above the folder on show, so a change to any of them can change what it
    // displays.
    const std::vector<Mount> shown{{"/", "ext4", "/dev/sda1"}, {"/media", "tmpfs", "tmpfs"},
                                   {"/media/stick", "vfat", "/dev/sdb1"}};
    struct Case {
        const char* change;
        std::vector<Mount> now;
        bool changed;
    };
    // Each case gives the whole table as it is afterwards. A mount stacked at the same place
    // appears as a second entry for /media/stick, so finding the old entry still there proves
    // nothing. In "/media mounted anew alike" place, type and source are equal and only the device
    // number differs, so that has to be compared as well. Mounts beside or below the folder leave
    // it as it was, and "/media/stick/DC" is another name, not a parent of DCIM.
    const Case cases[] = {
        {"nothing", shown, false},
        {"the card unmounted", {shown[0], shown[1]}, true},
        {"another card at its place", {shown[0], shown[1], {"/media/stick", "vfat", "/dev/sdc1"}}, true},
        {"a volume stacked over the card", {shown[0], shown[1], shown[2], {"/media/stick", "tmpfs", "tmpfs"}}, true},
        {"a volume over the folder itself", {shown[0], shown[1], shown[2], {"/media/stick/DCIM", "ext4", "/dev/sdd"}},
         true},
        {"/media mounted anew alike", {shown[0], {"/media", "tmpfs", "tmpfs", makedev(0, 99)}, shown[2]}, true},
        {"a volume beside it", {shown[0], shown[1], shown[2], {"/media/other", "ext4", "/dev/sdd"}}, false},
        {"a volume below it", {shown[0], shown[1], shown[2], {"/media/stick/DCIM/sub", "ext4", "/dev/sdd"}}, false},
        {"a volume over a name that only begins like it", {shown[0], shown[1], shown[2], {"/media/stick/DC", "ext4", "x"}},
         false},
    };
    for (const Case& c : cases) EXPECT_EQ(mountsChangedAt(shown, c.now, "/media/stick/DCIM"), c.changed) << c.change;
}

}  // namespace
}  // namespace platform::posix
