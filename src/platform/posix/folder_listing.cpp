// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/posix/posix_file_system.h"
#include "platform/posix/share_daemons.h"

namespace platform::posix {
namespace {

// Lists a folder's entries and, on request, finds out which names its volume takes. listFolder
// reads and probes through one open directory stream, so its answers concern the folder it opened
// even if the path changes meanwhile. The device number from fstat then tells which special
// volumes apply, and their rules are laid over the general ones at the end. keepsEntryIds applies
// the same test of the volume as the listing does.
constexpr long FuseSuperMagic = 0x65735546;

// FUSE gives an entry a new number when its daemon or the kernel forgets it.
bool keepsIds(const struct statfs& volume) { return volume.f_type != FuseSuperMagic; }

// Some file systems leave the type unknown, and only then is the entry looked up. A symbolic link
// to a folder is no folder here, nor is an entry that cannot be looked up.
bool isFolder(int folder, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN) return entry.d_type == DT_DIR;
    struct stat found {};
    return ::fstatat(folder, entry.d_name, &found, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(found.st_mode);
}

// Volumes that take names as UTF-16 or UCS-2 (NTFS, exFAT) refuse even to look up a name that
// is not UTF-8.
bool refusesInvalidUtf8(int listed) {
    struct stat found {};
    // The byte 0xff occurs in no valid UTF-8. An answer such as ENOENT means that the volume did
    // look the name up, so only the two errors for a malformed name count as a refusal.
    return ::fstatat(listed, "\xff", &found, AT_SYMLINK_NOFOLLOW) != 0 && (errno == EILSEQ || errno == EINVAL);
}

}  // namespace

FolderListing PosixFileSystem::listFolder(const Text& directory, ListingDetail detail) {
    FolderListing listing;
    // The empty directory lists nothing, not the working folder.
    DIR* folder = directory.empty() ? nullptr : held_.openListing(directory);
    if (!folder) return listing;
    struct statfs volume {};
    const bool listsIds = ::fstatfs(::dirfd(folder), &volume) == 0 && keepsIds(volume);
    struct stat self {};
    // Where fstat fails, self holds no device to go by, so the checks for special volumes are left
    // out.
    const bool rules = detail == ListingDetail::EntriesAndNameRules && ::fstat(::dirfd(folder), &self) == 0;
    const bool fusefat = rules && servedByFusefat(self.st_dev);
    const bool smbShare = rules && isSmbShare(self.st_dev, directory);
    while (const dirent* entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        listing.names.push_back(entry->d_name);
        // ids and folders are either empty or in step with names: the entry at one index is the
        // same in each.
        if (listsIds) listing.ids.push_back(entry->d_ino);
        if (fusefat) listing.folders.push_back(isFolder(::dirfd(folder), *entry));
    }
    listing.readable = true;
    if (detail == ListingDetail::EntriesAndNameRules) {
        // This needs the names already read and the stream still open, so it stands between the
        // loop and closedir.
        listing.ignoresCase = spellingsOf(::dirfd(folder), listing.names, directory) != Spellings::Exact;
        const NameAsking asking = rules ? nameAskingOf(self.st_dev, directory) : NameAsking::DoNotProbe;
        // The order of the tests matters: the malformed name is sent only where the answer was
        // Probe, never to a volume that must not get such names.
        listing.refusesInvalidUtf8 = asking == NameAsking::NeverSendUnfitNames ||
                                     (asking == NameAsking::Probe && refusesInvalidUtf8(::dirfd(folder)));
        struct statvfs names {};
        // A failed call or a limit of 0 leaves the listing's default length in place.
        if (::fstatvfs(::dirfd(folder), &names) == 0 && names.f_namemax > 0) listing.longestName = names.f_namemax;
        if (asking == NameAsking::NeverSendUnfitNames) {
            listing.longestName = std::min<std::size_t>(listing.longestName, LongestShareName);
        }
    }
    ::closedir(folder);
    if (detail == ListingDetail::Entries) return listing;
    if (fusefat) {
        // Set after the general rules, so that it replaces the length the volume itself reported.
        listing.longestName = FusefatLongestSafeName;
        listing.takesName = [](std::string_view name) { return fusefatTakesSafely(Text(name)); };
        listing.movesFolders = false;
    }
    if (smbShare) listing.takesName = [](std::string_view name) { return smbShareStoresNameAsIs(name); };
    return listing;
}

bool PosixFileSystem::keepsEntryIds(const Text& directory) {
    struct statfs volume {};
    const int descriptor = held_.descriptorOf(directory);
    // The held folder is asked through its descriptor, any other by its path. A failed call counts
    // as not keeping ids.
    const int asked = descriptor >= 0 ? ::fstatfs(descriptor, &volume) : ::statfs(directory.c_str(), &volume);
    return asked == 0 && keepsIds(volume);
}

std::optional<EntryId> PosixFileSystem::entryId(const Text& path) {
    struct stat entry {};
    if (lstatAt(path, entry) != 0) return std::nullopt;
    // The inode number alone, without its device, tells entries apart only within one volume.
    // Whether it lasts is for keepsEntryIds to say.
    return static_cast<EntryId>(entry.st_ino);
}

}  // namespace platform::posix
