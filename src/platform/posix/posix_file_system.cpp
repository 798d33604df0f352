// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/names/name_matching.h"
#include "platform/posix/mount_table.h"
#include "platform/utf8.h"

namespace platform::posix {
namespace {

VolumeCallHook volumeCallHook = nullptr;

class ListedFind final : public DirectoryFind {
public:
    ListedFind(FolderId folder, NameList dotEntries, NameList names)
        : folder_(folder), dotEntries_(std::move(dotEntries)), names_(std::move(names)) {}
    FolderId folder() const override { return folder_; }
    Text next() override {
        if (nextDotEntry_ < dotEntries_.size()) return Text(dotEntries_[nextDotEntry_++]);
        return next_ < names_.size() ? Text(names_[next_++]) : Text();
    }
    NameList rest() override {
        NameList rest;
        for (; nextDotEntry_ < dotEntries_.size(); ++nextDotEntry_) rest.push_back(dotEntries_[nextDotEntry_]);
        names_.removeFirst(next_);
        next_ = names_.size();
        if (rest.empty()) return std::move(names_);
        rest.append(names_);
        return rest;
    }

private:
    FolderId folder_;
    NameList dotEntries_;
    NameList names_;
    std::size_t nextDotEntry_ = 0;
    std::size_t next_ = 0;
};

Text directoryOf(const Text& path) {
    const std::size_t slash = path.rfind(PathSeparator);
    return slash == Text::npos ? Text() : path.substr(0, slash + 1);
}

const char* pathOrHere(const Text& directory) { return directory.empty() ? "." : directory.c_str(); }

// The folder at directory, through the held folder where it is that one.
int statFolder(const Text& directory, struct stat& found, const HeldFolder& held) {
    const int descriptor = held.descriptorOf(directory);
    return descriptor >= 0 ? ::fstat(descriptor, &found) : ::stat(pathOrHere(directory), &found);
}

// A listing of the folder at directory, through the held folder where it is that one.
DIR* openListing(const Text& directory, const HeldFolder* held) {
    const int descriptor = held ? held->descriptorOf(directory) : -1;
    if (descriptor < 0) return ::opendir(pathOrHere(directory));
    const int own = ::openat(descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0) return nullptr;
    DIR* listing = ::fdopendir(own);
    if (!listing) ::close(own);
    return listing;
}

int lstatThrough(const HeldFolder* held, const Text& path, struct stat& found) {
    if (!held) return ::lstat(path.c_str(), &found);
    const HeldFolder::Place place = held->placeOf(path);
    return ::fstatat(place.folder, place.name, &found, AT_SYMLINK_NOFOLLOW);
}

// Whether two paths name one entry of one folder, however the folder is written ("a/./x", "a/x").
bool isSamePath(const Text& oldPath, const Text& newPath, const HeldFolder& held) {
    if (oldPath == newPath) return true;
    const Text oldDirectory = directoryOf(oldPath), newDirectory = directoryOf(newPath);
    if (oldPath.compare(oldDirectory.size(), Text::npos, newPath, newDirectory.size()) != 0) return false;
    struct stat oldFolder {}, newFolder {};
    return statFolder(oldDirectory, oldFolder, held) == 0 && statFolder(newDirectory, newFolder, held) == 0 &&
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

}  // namespace

const char* nameOf(VolumeCall call) {
    switch (call) {
        case VolumeCall::RenameNoReplace: return "renameat2";
        case VolumeCall::Rename: return "rename";
        case VolumeCall::Link: return "link";
        case VolumeCall::Unlink: return "unlink";
    }
    return "?";
}

void setVolumeCallHook(VolumeCallHook hook) { volumeCallHook = hook; }

bool HeldFolder::hold(const Text& directory, FolderId listed) {
    release();
    const int descriptor = ::open(pathOrHere(directory), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat found {};
    if (::fstat(descriptor, &found) != 0 ||
        (listed.known() && !(FolderId{found.st_dev, found.st_ino} == listed))) {
        ::close(descriptor);
        return false;
    }
    descriptor_ = descriptor;
    directory_ = directory;
    if (directory_.empty() || directory_.back() != PathSeparator) directory_ += PathSeparator;
    return true;
}

void HeldFolder::release() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    directory_.clear();
}

HeldFolder::Place HeldFolder::placeOf(const Text& path) const {
    if (descriptor_ >= 0 && path.size() > directory_.size() && path.starts_with(directory_) &&
        path.find(PathSeparator, directory_.size()) == Text::npos) {
        return {descriptor_, path.c_str() + directory_.size()};
    }
    return {AT_FDCWD, path.c_str()};
}

int HeldFolder::descriptorOf(const Text& directory) const {
    if (descriptor_ < 0) return -1;
    const bool same = directory == directory_ ||
                      (directory.size() + 1 == directory_.size() && directory_.starts_with(directory));
    return same ? descriptor_ : -1;
}

int changeVolume(VolumeCall call, const Text& from, const Text& to, const HeldFolder* within) {
    static const HeldFolder none;
    const HeldFolder& held = within ? *within : none;
    const HeldFolder::Place source = held.placeOf(from);
    int returned = -1;
    switch (call) {
        case VolumeCall::RenameNoReplace: {
            const HeldFolder::Place target = held.placeOf(to);
            returned = ::renameat2(source.folder, source.name, target.folder, target.name, RENAME_NOREPLACE);
            break;
        }
        case VolumeCall::Rename: {
            const HeldFolder::Place target = held.placeOf(to);
            returned = ::renameat(source.folder, source.name, target.folder, target.name);
            break;
        }
        case VolumeCall::Link: {
            const HeldFolder::Place target = held.placeOf(to);
            returned = ::linkat(source.folder, source.name, target.folder, target.name, 0);
            break;
        }
        case VolumeCall::Unlink: returned = ::unlinkat(source.folder, source.name, 0); break;
    }
    const int outcome = returned == 0 ? 0 : errno;
    if (volumeCallHook) [[unlikely]] volumeCallHook(call, from, to, outcome);
    return outcome;
}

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

Spellings probeSpellings(const Text& directory, const HeldFolder* within) {
    DIR* listing = openListing(directory, within);
    if (!listing) return Spellings::Exact;
    NameList names;
    while (const dirent* entry = ::readdir(listing)) names.push_back(entry->d_name);
    const Spellings spellings = spellingsOf(::dirfd(listing), names, directory);
    ::closedir(listing);
    return spellings;
}

namespace {

// The second step of a rename by hard link, once the file is under both names.
int unlinkOldName(const Text& oldPath, const Text& newPath, const HeldFolder& held) {
    const int error = changeVolume(VolumeCall::Unlink, oldPath, {}, &held);
    if (error != 0) changeVolume(VolumeCall::Unlink, newPath, {}, &held);
    return error;
}

bool refusesHardLinks(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS; }

}  // namespace

// Whether the FUSE driver fusefat serves the volume of device, as the mount table names it.
// Its faults are its own, not those of FAT: no probe could show them without losing a file.
bool servedByFusefat(dev_t device) {
    const std::vector<Mount> mounts = readMountTable();
    return std::any_of(mounts.begin(), mounts.end(),
                       [device](const Mount& mount) { return mount.device == device && mount.type == "fuse.fusefat"; });
}

int renameByHardLink(const Text& oldPath, const Text& newPath) {
    static const HeldFolder none;
    const int error = changeVolume(VolumeCall::Link, oldPath, newPath);
    return error != 0 ? error : unlinkOldName(oldPath, newPath, none);
}

bool fusefatTakesSafely(const Text& name) {
    constexpr std::string_view refused = "\"*:<>?\\|";
    return !name.empty() && name.size() <= FusefatLongestSafeName && std::all_of(name.begin(), name.end(), [&](char c) {
        return c >= 0x20 && c <= 0x7e && refused.find(c) == std::string_view::npos;
    });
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

int PosixFileSystem::mayMove(Folder& folder, const struct stat& oldStat, const Text& newPath) {
    if (!folder.driverKnown) {
        folder.fusefat = servedByFusefat(oldStat.st_dev);
        folder.driverKnown = true;
    }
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
    return lstatThrough(&held_, path, found) == 0 ? 0 : errno;
}

int PosixFileSystem::moveNoReplace(const Text& oldPath, const Text& newPath) {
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

RenameOutcome PosixFileSystem::renameEntry(const Text& oldPath, const Text& newPath) {
    const int error = moveNoReplace(oldPath, newPath);
    if (error != EEXIST) return outcomeOf(error);
    if (isSamePath(oldPath, newPath, held_)) {
        struct stat entry {};
        return outcomeOf(lstatAt(oldPath, entry));
    }
    if (!mayBeTheSameEntry(oldPath, newPath)) return RenameOutcome::NameTaken;
    return outcomeOf(renameThroughTemporaryName(oldPath, newPath));
}

FolderId PosixFileSystem::folderId(const Text& directory) {
    struct stat found {};
    if (directory.empty() || ::stat(directory.c_str(), &found) != 0 || !S_ISDIR(found.st_mode)) return {};
    return {found.st_dev, found.st_ino};
}

bool PosixFileSystem::holdFolder(const Text& directory, FolderId listed) { return held_.hold(directory, listed); }

void PosixFileSystem::releaseFolder() { held_.release(); }

bool PosixFileSystem::heldFolderAnswersAtOnce() {
    // The file systems of this machine's own disks and memory; network file systems and FUSE
    // volumes are not among them.
    static constexpr unsigned long LocalDisks[] = {
        0xEF53,      // ext2, ext3, ext4
        0x58465342,  // xfs
        0x9123683E,  // btrfs
        0x01021994,  // tmpfs
        0x858458F6,  // ramfs
        0x4D44,      // vfat
        0x2011BAB0,  // exfat
        0x7366746E,  // ntfs3
        0xF2F52010,  // f2fs
    };
    struct statfs volume {};
    if (held_.descriptor() < 0 || ::fstatfs(held_.descriptor(), &volume) != 0) return false;
    return std::find(std::begin(LocalDisks), std::end(LocalDisks), static_cast<unsigned long>(volume.f_type)) !=
           std::end(LocalDisks);
}

Text PosixFileSystem::findFirst(const Text& pattern, FindState& state) {
    state.reset();
    const std::size_t slash = pattern.rfind(PathSeparator);
    const Text directory = slash == Text::npos ? Text("./") : pattern.substr(0, slash + 1);
    const std::string_view fileType = slash == Text::npos ? std::string_view(pattern)
                                                           : std::string_view(pattern).substr(slash + 1);
    if (fileType.empty()) return {};
    DIR* listing = ::opendir(directory.c_str());
    if (!listing) return {};
    // The folder's own entries "." and ".." first, then its names in the lists' order: ordered
    // without the two, a folder of numbered names is ordered by its numbers alone.
    NameList dotEntries, names;
    while (const dirent* entry = ::readdir(listing)) {
        if (!matchesFileType(fileType, entry->d_name)) continue;
        const bool dotEntry = std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0;
        (dotEntry ? dotEntries : names).push_back(entry->d_name);
    }
    struct stat listed {};
    const FolderId folder = ::fstat(::dirfd(listing), &listed) == 0 ? FolderId{listed.st_dev, listed.st_ino} : FolderId{};
    ::closedir(listing);
    if (dotEntries.empty() && names.empty()) return {};
    order_.sort(dotEntries);
    order_.sort(names);
    state = std::make_unique<ListedFind>(folder, std::move(dotEntries), std::move(names));
    return state->next();
}

}  // namespace platform::posix
