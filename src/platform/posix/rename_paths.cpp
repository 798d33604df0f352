// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

#include "platform/posix/mount_table.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/share_daemons.h"
#include "platform/utf8.h"

// The ways a rename takes where the volume lacks one: the checks and steps by which
// PosixFileSystem::renameEntry never replaces an entry.
namespace platform::posix {
namespace {

// Whether two paths name one entry of one folder, however the folder is written ("a/./x", "a/x").
bool isSamePath(const Text& oldPath, const Text& newPath, const HeldFolder& held) {
    if (oldPath == newPath) return true;
    const Text oldDirectory = directoryOf(oldPath), newDirectory = directoryOf(newPath);
    if (oldPath.compare(oldDirectory.size(), Text::npos, newPath, newDirectory.size()) != 0) return false;
    struct stat oldFolder {}, newFolder {};
    return held.statFolder(oldDirectory, oldFolder) == 0 && held.statFolder(newDirectory, newFolder) == 0 &&
           oldFolder.st_dev == newFolder.st_dev && oldFolder.st_ino == newFolder.st_ino;
}

// How many bytes before cut begin a UTF-8 character that a cut there would split; 0 where
// the bytes there are no UTF-8 character (a GBK name, say), so that such a name is cut at
// the byte.
std::size_t splitCharacterBytes(std::string_view name, std::size_t cut) {
    for (std::size_t back = 1; back <= 3 && back <= cut; ++back) {
        if ((static_cast<unsigned char>(name[cut - back]) & 0xc0) == 0x80) continue;
        return utf8SequenceAt(name, cut - back) > back ? back : 0;
    }
    return 0;
}

// The second step of a rename by hard link, once the file is under both names.
int unlinkOldName(const Text& oldPath, const Text& newPath, const HeldFolder& held) {
    const int error = changeVolume(VolumeCall::Unlink, oldPath, {}, &held);
    if (error != 0) changeVolume(VolumeCall::Unlink, newPath, {}, &held);
    return error;
}

bool refusesHardLinks(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS; }

// Names a share may break on or store changed; nearly every name is neither.
bool mayBeUnfitForShares(std::string_view name) { return !shareTakesName(name) || !smbShareStoresNameAsIs(name); }

}  // namespace

RenameOutcome outcomeOf(int error) {
    switch (error) {
        case 0: return RenameOutcome::Renamed;
        case EEXIST:
        case ENOTEMPTY: return RenameOutcome::NameTaken;
        case ENOENT: return RenameOutcome::FileGone;
        case EACCES:
        case EPERM: return RenameOutcome::NoPermission;
        case ENAMETOOLONG: return RenameOutcome::NameTooLong;
        case EINVAL:
        case EILSEQ:
        case UnsafeOnThisVolume: return RenameOutcome::NameRefused;
        case EROFS: return RenameOutcome::ReadOnlyVolume;
        case ENOSPC:
        case EDQUOT: return RenameOutcome::VolumeFull;
        case EIO:
        case ETIMEDOUT:
        case ENOTCONN:
        case ECONNABORTED:
        case ECONNRESET:
        case EHOSTDOWN:
        case EHOSTUNREACH:
        case ENETDOWN:
        case ENETUNREACH:
        case ESHUTDOWN: return RenameOutcome::NotAnswering;
        default: return RenameOutcome::Refused;
    }
}

int renameByHardLink(const Text& oldPath, const Text& newPath) {
    static const HeldFolder none;
    const int error = changeVolume(VolumeCall::Link, oldPath, newPath);
    return error != 0 ? error : unlinkOldName(oldPath, newPath, none);
}

Text temporaryPathFor(const Text& oldPath, unsigned serial, std::size_t longestName) {
    const Text directory = directoryOf(oldPath);
    Text name = oldPath.substr(directory.size());
    const Text suffix = "~quorvel-" + std::to_string(::getpid()) + "-" + std::to_string(serial);
    if (name.size() + suffix.size() > longestName) {
        const std::size_t keep = longestName - std::min(longestName, suffix.size());
        name.resize(keep - splitCharacterBytes(name, keep));
    }
    return directory + name + suffix;
}

PosixFileSystem::Folder& PosixFileSystem::folderOf(const Text& path, const struct stat& oldStat) {
    Text directory = directoryOf(path);
    // A folder first seen, or another volume mounted where it was: what was learnt is void.
    if (directory != folder_.directory || oldStat.st_dev != folder_.device) {
        folder_ = Folder{std::move(directory), oldStat.st_dev};
    }
    return folder_;
}

void PosixFileSystem::learnDriver(Folder& folder) {
    if (folder.driverKnown) return;
    const std::vector<Mount> mounts = readMountTable();
    folder.fusefat = servedByFusefat(folder.device);
    folder.sendsOnlyFitNames = nameAskingOf(mounts, folder.device, folder.directory) == NameAsking::NeverSendUnfitNames;
    folder.smbShare = isSmbShare(mounts, folder.device, folder.directory);
    folder.driverKnown = true;
}

int PosixFileSystem::mayMove(Folder& folder, const struct stat& oldStat, const Text& newPath) {
    learnDriver(folder);
    const std::string_view newName = entryNameOf(newPath);
    if (folder.sendsOnlyFitNames && !shareTakesName(newName)) return UnsafeOnThisVolume;
    if (folder.smbShare && !smbShareStoresNameAsIs(newName)) return UnsafeOnThisVolume;
    if (!folder.fusefat) return 0;
    if (S_ISDIR(oldStat.st_mode)) return UnsafeOnThisVolume;
    if (!fusefatTakesSafely(newPath.substr(directoryOf(newPath).size()))) return UnsafeOnThisVolume;
    // Room for the directory to grow by what the name's entries may need.
    struct statvfs volume {};
    const int descriptor = held_.descriptorOf(folder.directory);
    const int asked = descriptor >= 0 ? ::fstatvfs(descriptor, &volume) : ::statvfs(pathOrHere(folder.directory), &volume);
    if (asked != 0) return errno;
    return volume.f_ffree >= 2 ? 0 : ENOSPC;
}

int PosixFileSystem::lstatAt(const Text& path, struct stat& found) const {
    return held_.lstat(path, found) == 0 ? 0 : errno;
}

int PosixFileSystem::moveNoReplace(const Text& oldPath, const Text& newPath) {
    // A name that a share breaks on goes to no volume before its folder is known to take it;
    // other names, nearly all, cost no look at the folder.
    if (mayBeUnfitForShares(entryNameOf(newPath))) {
        struct stat oldStat {};
        if (const int missing = lstatAt(oldPath, oldStat); missing != 0) return missing;
        if (const int refused = mayMove(folderOf(oldPath, oldStat), oldStat, newPath); refused != 0) return refused;
    }
    const int error = changeVolume(VolumeCall::RenameNoReplace, oldPath, newPath, &held_);
    // The kernel looks the new name up afresh and refuses a taken one (EEXIST) before the
    // volume sees the flag; a volume without it then says EINVAL, and only then does what
    // follows run: it moves the entry to a name that was free an instant ago. ENOSYS (no
    // renameat2 at all: a kernel before 3.15) refuses, since nothing could check the name.
    if (error != EINVAL) return error;
    struct stat oldStat {};
    if (const int missing = lstatAt(oldPath, oldStat); missing != 0) return missing;
    Folder& folder = folderOf(oldPath, oldStat);
    if (const int refused = mayMove(folder, oldStat, newPath); refused != 0) return refused;
    if (!S_ISDIR(oldStat.st_mode) && !folder.refusesHardLinks) {
        const int linked = changeVolume(VolumeCall::Link, oldPath, newPath, &held_);
        if (linked == 0) return unlinkOldName(oldPath, newPath, held_);
        if (!refusesHardLinks(linked)) return linked;
        folder.refusesHardLinks = true;
    }
    // Neither no-replace renames nor hard links (FAT and exFAT through FUSE), or a folder: a
    // plain rename right after the check. Nothing claims the name first, so nothing is left
    // behind; another program that makes an entry of that name in the instant between would
    // see it replaced.
    return changeVolume(VolumeCall::Rename, oldPath, newPath, &held_);
}

// The new path is taken: by the entry itself under another spelling (a case-only change where
// lookups ignore case), or by another entry. Only where this folder's lookups find other
// spellings at all: inode numbers tell where the volume keeps them for every spelling; where
// it numbers each spelling anew, an entry of the same kind, size and time is a candidate. The
// two steps below prove it either way, since neither step can replace anything.
bool PosixFileSystem::mayBeTheSameEntry(const Text& oldPath, const Text& newPath) {
    const Text directory = directoryOf(oldPath);
    if (directory != directoryOf(newPath)) return false;
    struct stat oldStat {}, newStat {};
    if (lstatAt(oldPath, oldStat) != 0 || lstatAt(newPath, newStat) != 0) return false;
    if (oldStat.st_dev != newStat.st_dev) return false;
    Folder& folder = folderOf(oldPath, oldStat);
    if (!folder.spellingsProbed) {
        folder.spellings = probeSpellings(directory, &held_);
        folder.spellingsProbed = true;
    }
    switch (folder.spellings) {
        case Spellings::Exact: return false;
        case Spellings::SameEntry: return oldStat.st_ino == newStat.st_ino;
        case Spellings::NewNumber:
            return oldStat.st_ino == newStat.st_ino ||
                   ((oldStat.st_mode & S_IFMT) == (newStat.st_mode & S_IFMT) && oldStat.st_size == newStat.st_size &&
                    oldStat.st_mtim.tv_sec == newStat.st_mtim.tv_sec && oldStat.st_mtim.tv_nsec == newStat.st_mtim.tv_nsec);
    }
    return false;
}

// Gives the entry its new spelling through a free temporary name, in two steps that never
// replace: where the new path was only another spelling of the old one it is free after
// the first step; where it is another entry the second step is refused and the entry goes
// back. Where fusefat serves the volume, each of the three names must be one it takes safely
// before the first step: the entry must never stand where it could not go on or back.
int PosixFileSystem::renameThroughTemporaryName(const Text& oldPath, const Text& newPath) {
    struct stat oldStat {};
    if (const int missing = lstatAt(oldPath, oldStat); missing != 0) return missing;
    Folder& folder = folderOf(oldPath, oldStat);
    if (const int refused = mayMove(folder, oldStat, newPath); refused != 0) return refused;
    if (const int refused = mayMove(folder, oldStat, oldPath); refused != 0) return refused;
    const std::size_t longestName = folder.fusefat ? FusefatLongestSafeName : 255;
    Text temporary;
    int error = EEXIST;
    for (int attempt = 0; attempt < 3 && error == EEXIST; ++attempt) {
        temporary = temporaryPathFor(oldPath, temporarySerial_++, longestName);
        error = moveNoReplace(oldPath, temporary);
    }
    if (error != 0) return error;
    error = moveNoReplace(temporary, newPath);
    if (error != 0) moveNoReplace(temporary, oldPath);
    return error;
}

RenameOutcome PosixFileSystem::renameOnVolume(const Text& oldPath, const Text& newPath) {
    const int error = moveNoReplace(oldPath, newPath);
    if (error != EEXIST) return outcomeOf(error);
    if (isSamePath(oldPath, newPath, held_)) {
        struct stat entry {};
        return outcomeOf(lstatAt(oldPath, entry));
    }
    if (!mayBeTheSameEntry(oldPath, newPath)) return RenameOutcome::NameTaken;
    return outcomeOf(renameThroughTemporaryName(oldPath, newPath));
}

}  // namespace platform::posix
