// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <utility>

#include "platform/file_system.h"
#include "platform/names/name_order.h"
#include "platform/posix/spellings.h"

namespace platform::posix {

// The system calls by which PosixFileSystem changes a volume. Each of them is made in one
// place, changeVolume, where a test can watch it.
enum class VolumeCall { RenameNoReplace, Rename, Link, Unlink };
// The system call's own name: "renameat2" (with RENAME_NOREPLACE), "rename", "link", "unlink".
const char* nameOf(VolumeCall call);

// Runs right after each of those calls, with its paths (to is empty for unlink) and its
// outcome: 0, or the errno that refused it. Unset (the default), a call costs one test of a
// pointer more. A test sets it to record the calls, or to end the process right after one.
using VolumeCallHook = void (*)(VolumeCall call, const Text& from, const Text& to, int outcome);
void setVolumeCallHook(VolumeCallHook hook);

// The one folder a file system holds open, and how a system call reaches a path through it.
class HeldFolder {
public:
    HeldFolder() = default;
    ~HeldFolder() { release(); }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    // Opens the folder that directory's path leads to, if it is `listed` (any, where that is
    // unknown); else holds nothing and gives false.
    bool hold(const Text& directory, FolderId listed);
    void release();

    // The folder and name through which a system call reaches path: for a name inside the held
    // folder the folder itself, else the path as it stands.
    struct Place {
        int folder;
        const char* name;
    };
    Place placeOf(const Text& path) const;
    // The held folder's descriptor where directory is the held folder, else -1.
    int descriptorOf(const Text& directory) const;
    int descriptor() const { return descriptor_; }

private:
    Text directory_;  // ends with the separator
    int descriptor_ = -1;
};

// Makes the call and gives 0, or the errno that refused it. Paths inside the folder that
// `within` holds reach that folder.
int changeVolume(VolumeCall call, const Text& from, const Text& to = {}, const HeldFolder* within = nullptr);

// What a rename's errno tells the person who reads its row.
RenameOutcome outcomeOf(int error);

// Reads the folder's listing and looks up one name in another spelling; changes nothing.
Spellings probeSpellings(const Text& directory, const HeldFolder* within = nullptr);

class PosixFileSystem final : public FileSystem {
public:
    // Lists names in the user's order.
    PosixFileSystem() = default;
    explicit PosixFileSystem(NameOrder order) : order_(std::move(order)) {}

    RenameOutcome renameEntry(const Text& oldPath, const Text& newPath) override;
    FolderId folderId(const Text& directory) override;
    bool holdFolder(const Text& directory, FolderId listed) override;
    void releaseFolder() override;
    bool heldFolderAnswersAtOnce() override;
    Text findFirst(const Text& pattern, FindState& state) override;
    FolderListing listFolder(const Text& directory, ListingDetail detail) override;
    std::optional<EntryId> entryId(const Text& path) override;
    bool keepsEntryIds(const Text& directory) override;

private:
    // Gives 0, or the errno that refused the move; never replaces an existing entry.
    int moveNoReplace(const Text& oldPath, const Text& newPath);
    bool mayBeTheSameEntry(const Text& oldPath, const Text& newPath);
    // Gives 0, or the errno that refused the rename.
    int renameThroughTemporaryName(const Text& oldPath, const Text& newPath);
    int lstatAt(const Text& path, struct stat& found) const;

    // What the last folder renamed in showed of its volume, each learnt when first needed.
    struct Folder {
        Text directory;
        dev_t device = 0;  // of the volume that showed the rest
        bool refusesHardLinks = false;
        bool spellingsProbed = false;
        Spellings spellings = Spellings::Exact;
        bool driverKnown = false;
        bool fusefat = false;
    };
    // The folder of path, on the volume that holds oldStat's entry.
    Folder& folderOf(const Text& path, const struct stat& oldStat);
    // 0 where the volume may be asked to move the entry to newPath: everywhere but where
    // fusefat could lose it; else the errno that refuses the move.
    int mayMove(Folder& folder, const struct stat& oldStat, const Text& newPath);
    Folder folder_;
    unsigned temporarySerial_ = 0;
    HeldFolder held_;
    NameOrder order_ = NameOrder::ofUser();
};

// Where rename(2) lacks RENAME_NOREPLACE (FUSE drivers, some network shares): links the file
// under its new name, which never replaces, then unlinks the old name; gives 0, or the errno of
// the step that failed. A crash between the two steps leaves the file under both names. Files
// only, and only where the volume takes hard links.
int renameByHardLink(const Text& oldPath, const Text& newPath);

// The errno by which the file system refuses what fusefat cannot do without losing an entry.
inline constexpr int UnsafeOnThisVolume = -1;

// fusefat's rename loses the entry whenever it fails, and it fails for a name it does not
// take, for a name whose directory entries (one per 13 characters, and one more) could
// straddle two cluster ends (more than 17 entries: a cluster may hold as few as 16), and where
// the directory must grow but no cluster is free; and it loses what a folder holds whenever it
// moves a folder. What it is sure to take: a name of printable ASCII but for "*:<>?\| of at
// most this many bytes.
constexpr std::size_t FusefatLongestSafeName = 208;
bool fusefatTakesSafely(const Text& name);
// Whether fusefat serves the volume of device, as the mount table names it. Its faults are its
// own, not those of FAT: no probe could show them without losing a file.
bool servedByFusefat(dev_t device);

// Where a file waits between the two steps of a rename through a temporary name: beside
// it, visible, and beginning with as much of its old name as fits in longestName bytes (cut
// between two UTF-8 characters where the name is UTF-8), so that a person finds it after a
// crash.
Text temporaryPathFor(const Text& oldPath, unsigned serial, std::size_t longestName = 255);

}  // namespace platform::posix
