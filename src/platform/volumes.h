// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <memory>
#include <vector>

#include "platform/file_system.h"
#include "platform/mount.h"
#include "platform/name_list.h"
#include "platform/text.h"

namespace platform {

// The subfolders of one folder, in the list's order: the entries that are folders, and the
// links and entries of unknown kind, of which only asking each one tells.
struct SubfolderListing {
    int error = 0;  // the system's error number where the folder could not be read
    NameList folders;
    NameList maybeFolders;
};

// Everything the windows ask of the mounted volumes, in one place that main (or a test) gives
// them. The mount table is the kernel's own account and comes at once; every other answer may
// wait as long as the volume asked, which may be for ever, so windows ask those away from the
// event loop.
class Volumes {
public:
    virtual ~Volumes() = default;

    virtual std::vector<Mount> mountTable() = 0;
    // The home folder's path as the environment gives it, bytes unchanged.
    virtual Text homeDirectory() = 0;
    // The directory the program was started from, where it can be shown; else the home folder,
    // else the root.
    virtual Text startDirectory() = 0;
    virtual bool isDirectory(const Text& path) = 0;
    // Whether the volume at root answers at all: any answer, a refusal too, counts.
    virtual bool answers(const Text& root) = 0;
    virtual SubfolderListing subfolders(const Text& directory) = 0;
    // A file system of its own for one user of the volumes, as each holds its own folder.
    virtual std::shared_ptr<FileSystem> openFileSystem() = 0;
};

}  // namespace platform
