// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/file_system.h"
#include "platform/names/name_order.h"
#include "platform/posix/fusefat.h"
#include "platform/posix/held_folder.h"
#include "platform/posix/listed_spellings.h"
#include "platform/posix/rename_paths.h"
#include "platform/posix/spellings.h"

namespace platform::posix {

// Reads the folder's listing and looks up one name in another spelling (on Samba's shares
// none: the mount table answers); changes nothing.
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
    // The rename where the volume may be asked for the new name as it is spelled.
    RenameOutcome renameOnVolume(const Text& oldPath, const Text& newPath);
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
        bool sendsOnlyFitNames = false;  // a share that breaks on other names
        bool smbShare = false;           // no other spelling is looked up there
        std::optional<ListedSpellings> listed;  // for one walk
        bool listedAgain = false;
    };
    // The folder of path, on the volume that holds oldStat's entry.
    Folder& folderOf(const Text& path, const struct stat& oldStat);
    void learnDriver(Folder& folder);
    // Where both paths lie in one folder of an SMB share, that folder.
    Folder* smbShareFolderOf(const Text& oldPath, const Text& newPath);
    // Whether the folder, listed afresh where its last listing says so, holds the name only
    // in another spelling.
    bool holdsOnlyAnotherSpellingOf(Folder& folder, std::string_view name);
    // 0 where the volume may be asked to move the entry to newPath: everywhere but where
    // fusefat could lose it; else the errno that refuses the move.
    int mayMove(Folder& folder, const struct stat& oldStat, const Text& newPath);
    Folder folder_;
    unsigned temporarySerial_ = 0;
    HeldFolder held_;
    NameOrder order_ = NameOrder::ofUser();
};

}  // namespace platform::posix
