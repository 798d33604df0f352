// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/names/name_matching.h"

namespace platform::posix {
namespace {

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
    // The dot entries come first: once a name was given, the last given is in names_.
    NameList lastAndRest(std::string_view) override {
        nextDotEntry_ = dotEntries_.size();
        names_.removeFirst(next_ > 0 ? next_ - 1 : 0);
        next_ = names_.size();
        return std::move(names_);
    }

private:
    FolderId folder_;
    NameList dotEntries_;
    NameList names_;
    std::size_t nextDotEntry_ = 0;
    std::size_t next_ = 0;
};

}  // namespace

Spellings probeSpellings(const Text& directory, const HeldFolder* within) {
    static const HeldFolder none;
    DIR* listing = (within ? *within : none).openListing(directory);
    if (!listing) return Spellings::Exact;
    NameList names;
    while (const dirent* entry = ::readdir(listing)) names.push_back(entry->d_name);
    const Spellings spellings = spellingsOf(::dirfd(listing), names, directory);
    ::closedir(listing);
    return spellings;
}

FolderId PosixFileSystem::folderId(const Text& directory) {
    struct stat found {};
    if (directory.empty() || ::stat(directory.c_str(), &found) != 0 || !S_ISDIR(found.st_mode)) return {};
    return {found.st_dev, found.st_ino};
}

bool PosixFileSystem::holdFolder(const Text& directory, FolderId listed) {
    // Each walk holds its folder: one listing of the folder's names serves one walk.
    folder_.listed.reset();
    folder_.listedAgain = false;
    return held_.hold(directory, listed);
}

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
    NameList dotEntries;
    struct stat listed {};
    const bool stated = ::fstat(::dirfd(listing), &listed) == 0;
    const FolderId folder = stated ? FolderId{listed.st_dev, listed.st_ino} : FolderId{};
    OrderedReading reading(order_);
    if (stated) reading.reserveForFolder(listed.st_size);
    while (const dirent* entry = ::readdir(listing)) {
        if (!matchesFileType(fileType, entry->d_name)) continue;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
            dotEntries.push_back(entry->d_name);
        } else {
            reading.add(entry->d_name);
        }
    }
    ::closedir(listing);
    NameList names = reading.finish();
    if (dotEntries.empty() && names.empty()) return {};
    order_.sort(dotEntries);
    state = std::make_unique<ListedFind>(folder, std::move(dotEntries), std::move(names));
    return state->next();
}

}  // namespace platform::posix
