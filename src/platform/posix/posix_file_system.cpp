// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/names/name_matching.h"

namespace platform::posix {
namespace {

VolumeCallHook volumeCallHook = nullptr;

class ListedFind final : public DirectoryFind {
public:
    ListedFind(NameList dotEntries, NameList names) : dotEntries_(std::move(dotEntries)), names_(std::move(names)) {}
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

// Whether two paths name one entry of one folder, however the folder is written ("a/./x", "a/x").
bool isSamePath(const Text& oldPath, const Text& newPath) {
    if (oldPath == newPath) return true;
    const Text oldDirectory = directoryOf(oldPath), newDirectory = directoryOf(newPath);
    if (oldPath.compare(oldDirectory.size(), Text::npos, newPath, newDirectory.size()) != 0) return false;
    struct stat oldFolder {}, newFolder {};
    return ::stat(pathOrHere(oldDirectory), &oldFolder) == 0 && ::stat(pathOrHere(newDirectory), &newFolder) == 0 &&
           oldFolder.st_dev == newFolder.st_dev && oldFolder.st_ino == newFolder.st_ino;
}

// The name with each ASCII letter in the other case.
Text otherSpelling(Text name) {
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return name;
}

// How many bytes before cut begin a UTF-8 character that a cut there would split; 0 where
// the bytes there are no UTF-8 character (a GBK name, say), so that such a name is cut at
// the byte.
std::size_t splitCharacterBytes(const Text& name, std::size_t cut) {
    for (std::size_t back = 1; back <= 3 && back <= cut; ++back) {
        const auto lead = static_cast<unsigned char>(name[cut - back]);
        if ((lead & 0xc0) == 0x80) continue;
        const std::size_t length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3
                                 : lead >= 0xf0 && lead <= 0xf4                  ? 4
                                                                                 : 1;
        if (length <= back || cut - back + length > name.size()) return 0;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(name[cut - back + k]) & 0xc0) != 0x80) return 0;
        }
        return back;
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

int changeVolume(VolumeCall call, const Text& from, const Text& to) {
    int returned = -1;
    switch (call) {
        case VolumeCall::RenameNoReplace:
            returned = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
            break;
        case VolumeCall::Rename: returned = ::rename(from.c_str(), to.c_str()); break;
        case VolumeCall::Link: returned = ::link(from.c_str(), to.c_str()); break;
        case VolumeCall::Unlink: returned = ::unlink(from.c_str()); break;
    }
    const int outcome = returned == 0 ? 0 : errno;
    if (volumeCallHook) [[unlikely]] volumeCallHook(call, from, to, outcome);
    return outcome;
}

Spellings probeSpellings(const Text& directory) {
    TextList names;
    if (DIR* listing = ::opendir(pathOrHere(directory))) {
        while (const dirent* entry = ::readdir(listing)) names.emplace_back(entry->d_name);
        ::closedir(listing);
    }
    std::sort(names.begin(), names.end());
    for (const Text& name : names) {
        const Text other = otherSpelling(name);
        if (other == name) continue;
        // Both spellings listed: this folder tells them apart.
        if (std::binary_search(names.begin(), names.end(), other)) return Spellings::Exact;
        struct stat listed {}, found {};
        if (::lstat((directory + other).c_str(), &found) != 0) {
            if (errno == ENOENT) return Spellings::Exact;
            continue;
        }
        if (::lstat((directory + name).c_str(), &listed) != 0) continue;
        return listed.st_ino == found.st_ino ? Spellings::SameEntry : Spellings::NewNumber;
    }
    return Spellings::Exact;
}

namespace {

// The second step of a rename by hard link, once the file is under both names.
int unlinkOldName(const Text& oldPath, const Text& newPath) {
    const int error = changeVolume(VolumeCall::Unlink, oldPath);
    if (error != 0) changeVolume(VolumeCall::Unlink, newPath);
    return error;
}

bool refusesHardLinks(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS; }

}  // namespace

// Whether the FUSE driver fusefat serves the volume of device, as the mount table names it.
// Its faults are its own, not those of FAT: no probe could show them without losing a file.
bool servedByFusefat(dev_t device) {
    const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    std::FILE* table = std::fopen("/proc/self/mountinfo", "re");
    if (!table) return false;
    bool fusefat = false;
    char* line = nullptr;
    std::size_t capacity = 0;
    while (!fusefat && ::getline(&line, &capacity, table) > 0) {
        // "ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [FIELDS…] - TYPE SOURCE OPTIONS"
        const std::string_view entry(line);
        std::size_t field = 0;
        for (int skip = 0; skip < 2 && field != std::string_view::npos; ++skip) field = entry.find(' ', field + 1);
        const std::size_t separator = entry.find(" - ");
        if (field == std::string_view::npos || separator == std::string_view::npos) continue;
        fusefat = entry.substr(field + 1, wanted.size() + 1) == wanted + " " && entry.substr(separator + 3).starts_with("fuse.fusefat ");
    }
    std::free(line);
    std::fclose(table);
    return fusefat;
}

int renameByHardLink(const Text& oldPath, const Text& newPath) {
    const int error = changeVolume(VolumeCall::Link, oldPath, newPath);
    return error != 0 ? error : unlinkOldName(oldPath, newPath);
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
    if (S_ISDIR(oldStat.st_mode)) return EPERM;
    if (!fusefatTakesSafely(newPath.substr(directoryOf(newPath).size()))) return EINVAL;
    // Room for the directory to grow by what the name's entries may need.
    struct statvfs volume {};
    if (::statvfs(pathOrHere(folder.directory), &volume) != 0) return errno;
    return volume.f_ffree >= 2 ? 0 : ENOSPC;
}

int PosixFileSystem::moveNoReplace(const Text& oldPath, const Text& newPath) {
    const int error = changeVolume(VolumeCall::RenameNoReplace, oldPath, newPath);
    // The kernel looks the new name up afresh and refuses a taken one (EEXIST) before the
    // volume sees the flag; a volume without it then says EINVAL, and only then does what
    // follows run: it moves the entry to a name that was free an instant ago. ENOSYS (no
    // renameat2 at all: a kernel before 3.15) refuses, since nothing could check the name.
    if (error != EINVAL) return error;
    struct stat oldStat {};
    if (::lstat(oldPath.c_str(), &oldStat) != 0) return errno;
    Folder& folder = folderOf(oldPath, oldStat);
    if (const int refused = mayMove(folder, oldStat, newPath); refused != 0) return refused;
    if (!S_ISDIR(oldStat.st_mode) && !folder.refusesHardLinks) {
        const int linked = changeVolume(VolumeCall::Link, oldPath, newPath);
        if (linked == 0) return unlinkOldName(oldPath, newPath);
        if (!refusesHardLinks(linked)) return linked;
        folder.refusesHardLinks = true;
    }
    // Neither no-replace renames nor hard links (FAT and exFAT through FUSE), or a folder: a
    // plain rename right after the check. Nothing claims the name first, so nothing is left
    // behind; another program that makes an entry of that name in the instant between would
    // see it replaced.
    return changeVolume(VolumeCall::Rename, oldPath, newPath);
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
    if (::lstat(oldPath.c_str(), &oldStat) != 0 || ::lstat(newPath.c_str(), &newStat) != 0) return false;
    if (oldStat.st_dev != newStat.st_dev) return false;
    Folder& folder = folderOf(oldPath, oldStat);
    if (!folder.spellingsProbed) {
        folder.spellings = probeSpellings(directory);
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
bool PosixFileSystem::renameThroughTemporaryName(const Text& oldPath, const Text& newPath) {
    struct stat oldStat {};
    if (::lstat(oldPath.c_str(), &oldStat) != 0) return false;
    Folder& folder = folderOf(oldPath, oldStat);
    if (mayMove(folder, oldStat, newPath) != 0 || mayMove(folder, oldStat, oldPath) != 0) return false;
    const std::size_t longestName = folder.fusefat ? FusefatLongestSafeName : 255;
    Text temporary;
    int error = EEXIST;
    for (int attempt = 0; attempt < 3 && error == EEXIST; ++attempt) {
        temporary = temporaryPathFor(oldPath, temporarySerial_++, longestName);
        error = moveNoReplace(oldPath, temporary);
    }
    if (error != 0) return false;
    if (moveNoReplace(temporary, newPath) == 0) return true;
    moveNoReplace(temporary, oldPath);
    return false;
}

bool PosixFileSystem::rename(const Text& oldPath, const Text& newPath) {
    const int error = moveNoReplace(oldPath, newPath);
    if (error == 0) return true;
    if (error != EEXIST) return false;
    if (isSamePath(oldPath, newPath)) return ::access(oldPath.c_str(), F_OK) == 0;
    return mayBeTheSameEntry(oldPath, newPath) && renameThroughTemporaryName(oldPath, newPath);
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
    ::closedir(listing);
    if (dotEntries.empty() && names.empty()) return {};
    order_.sort(dotEntries);
    order_.sort(names);
    state = std::make_unique<ListedFind>(std::move(dotEntries), std::move(names));
    return state->next();
}

}  // namespace platform::posix
