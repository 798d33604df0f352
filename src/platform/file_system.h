// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/name_list.h"
#include "platform/text.h"

namespace platform {

// Which folder a path led to when it was looked at: once a volume is mounted over the path, or
// the volume under it goes, the same path leads to another folder.
struct FolderId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool known() const { return device != 0 || inode != 0; }
    friend bool operator==(const FolderId&, const FolderId&) = default;
};

// One enumeration of a directory, from the first find until the close.
class DirectoryFind {
public:
    virtual ~DirectoryFind() = default;
    // The folder the enumeration lists.
    virtual FolderId folder() const { return {}; }
    // The next entry name, or the empty text when there are no more.
    virtual Text next() = 0;
    // Every name not given yet, in one list, for a caller that wants them all.
    virtual NameList rest() {
        NameList names;
        for (Text name = next(); !name.empty(); name = next()) names.push_back(name);
        return names;
    }
    // The name given last and every name not given yet, but "." and "..": all that a scan of
    // the folder keeps, in one list.
    virtual NameList lastAndRest(std::string_view last) {
        const auto kept = [](std::string_view name) { return name != "." && name != ".."; };
        NameList names;
        if (kept(last)) names.push_back(last);
        for (const std::string_view name : rest()) {
            if (kept(name)) names.push_back(name);
        }
        return names;
    }
};

using FindState = std::unique_ptr<DirectoryFind>;

// What tells one entry from another while it keeps its place on its volume.
using EntryId = std::uint64_t;

// Every entry of one folder as one listing found it, and what the volume does with names.
struct FolderListing {
    bool readable = false;
    NameList names;  // in the listing's order, "." and ".." left out
    // The entries' ids, beside their names, where the volume keeps an entry's id for as long
    // as the entry exists; empty where it numbers entries anew from time to time (FUSE).
    std::vector<EntryId> ids;
    // How the volume treats names, where asked for.
    bool ignoresCase = false;         // "IMG.JPG" finds "img.jpg" (ASCII letters)
    bool refusesInvalidUtf8 = false;  // names that are not UTF-8 are refused
    std::size_t longestName = 255;    // in bytes
    // Where the volume takes only some names safely: whether it takes this one.
    std::function<bool(std::string_view name)> takesName;
    // Where the volume cannot move folders safely: which entries are folders, beside the names.
    bool movesFolders = true;
    std::vector<bool> folders;
};

enum class ListingDetail { Entries, EntriesAndNameRules };

// What became of one rename, and if it failed, what the volume said.
enum class RenameOutcome : std::uint8_t {
    Renamed,
    NameTaken,       // another entry has the new name
    FileGone,        // nothing under the old name
    NoPermission,
    NameTooLong,     // for this volume
    NameRefused,     // the volume does not take the name, or cannot take it safely
    ReadOnlyVolume,
    VolumeFull,
    NotAnswering,    // the volume or its server did not answer
    FolderChanged,   // the folder's path now leads to another folder
    Refused,         // for any other reason
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Renamed when the file now has the new path; else why not. An existing target is never
    // replaced.
    virtual RenameOutcome renameEntry(const Text& oldPath, const Text& newPath) = 0;
    bool rename(const Text& oldPath, const Text& newPath) { return renameEntry(oldPath, newPath) == RenameOutcome::Renamed; }

    // Which folder the directory's path leads to now; unknown where it leads to none.
    virtual FolderId folderId(const Text& directory) = 0;
    // Holds the folder open, while the directory's path leads to the folder `listed` (any folder
    // where that is unknown), so that until releaseFolder every path inside the directory
    // reaches that folder, whatever is mounted or unmounted on the path meanwhile. Gives false,
    // holding nothing, where the path leads elsewhere now. One folder at a time.
    virtual bool holdFolder(const Text& directory, FolderId listed) = 0;
    virtual void releaseFolder() = 0;
    // Whether the held folder lies on a disk that the kernel serves from this machine, which
    // answers at once; a network share or a FUSE volume may keep a call waiting for ever.
    virtual bool heldFolderAnswersAtOnce() { return true; }

    // pattern is "directory" + PathSeparator + "file-type pattern". Gives the first bare
    // entry name, or the empty text when nothing matches or the directory cannot be read.
    virtual Text findFirst(const Text& pattern, FindState& state) = 0;

    // One listing of the directory (which ends with the separator), and where asked for, a few
    // lookups that tell how the volume treats names; nothing is written.
    virtual FolderListing listFolder(const Text& directory, ListingDetail detail) = 0;

    // The id of the entry at path, as a listing gives it; nothing where the entry is missing.
    virtual std::optional<EntryId> entryId(const Text& path) = 0;
    // Whether the entries of the directory keep their ids for as long as they exist: a listing
    // gives ids only there.
    virtual bool keepsEntryIds(const Text& directory) = 0;

    Text findNext(FindState& state) { return state ? state->next() : Text{}; }
    NameList findRest(FindState& state) { return state ? state->rest() : NameList{}; }
    NameList findLastAndRest(FindState& state, const Text& last) {
        return state ? state->lastAndRest(last) : NameList{};
    }
    void findClose(FindState& state) { state.reset(); }
};

// Holds a folder for its lifetime.
class FolderHold {
public:
    FolderHold(FileSystem& fileSystem, const Text& directory, FolderId listed)
        : fileSystem_(fileSystem), held_(fileSystem.holdFolder(directory, listed)) {}
    ~FolderHold() {
        if (held_) fileSystem_.releaseFolder();
    }
    FolderHold(const FolderHold&) = delete;
    FolderHold& operator=(const FolderHold&) = delete;
    bool held() const { return held_; }

private:
    FileSystem& fileSystem_;
    bool held_;
};

}  // namespace platform
