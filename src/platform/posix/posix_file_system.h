// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include "platform/file_system.h"

namespace platform::posix {

class PosixFileSystem final : public FileSystem {
public:
    bool rename(const Text& oldPath, const Text& newPath) override;
    Text findFirst(const Text& pattern, FindState& state) override;
    FolderListing listFolder(const Text& directory, ListingDetail detail) override;
    std::optional<EntryId> entryId(const Text& path) override;

private:
    // Gives 0, or the errno that refused the rename. Never replaces an existing entry.
    int renameNoReplace(const Text& oldPath, const Text& newPath);
    bool renameThroughTemporaryName(const Text& oldPath, const Text& newPath);

    // The last folder seen to lack RENAME_NOREPLACE, and whether it takes hard links.
    struct FolderWithoutNoReplace {
        Text directory;
        bool hardLinks = true;
    };
    FolderWithoutNoReplace lastFolder_;
    unsigned temporarySerial_ = 0;
};

// The renames for file systems that lack RENAME_NOREPLACE. Each gives 0, or the errno of
// the step that failed.
//
// Claims the new path with an empty placeholder first (a file, or a folder for a folder),
// so that only the placeholder can ever be replaced; a crash between the two steps leaves
// that empty placeholder.
int renameOverPlaceholder(const Text& oldPath, const Text& newPath, bool folder);
// Links the file under its new name, which never replaces, then unlinks the old name; a
// crash between the two steps leaves the file under both names. Files only, and only
// where the volume takes hard links.
int renameByHardLink(const Text& oldPath, const Text& newPath);

// Where a file waits between the two steps of a rename through a temporary name: beside
// it, visible, and beginning with its old name (cut only where the name would grow past
// the longest name a volume takes), so that a person finds it after a crash.
Text temporaryPathFor(const Text& oldPath, unsigned serial);

}  // namespace platform::posix
