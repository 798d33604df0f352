// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <string_view>

#include "platform/file_system.h"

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

    // As fstat, lstat and opendir do, through the held folder where they reach into it.
    int statFolder(const Text& directory, struct stat& found) const;
    int lstat(const Text& path, struct stat& found) const;
    DIR* openListing(const Text& directory) const;

private:
    Text directory_;  // ends with the separator
    int descriptor_ = -1;
};

// Makes the call and gives 0, or the errno that refused it. Paths inside the folder that
// `within` holds reach that folder.
int changeVolume(VolumeCall call, const Text& from, const Text& to = {}, const HeldFolder* within = nullptr);

// The path up to and with its last separator; empty where it has none.
Text directoryOf(const Text& path);
// The path after its last separator.
std::string_view entryNameOf(const Text& path);
// The directory as a system call takes it: "." for the empty one.
const char* pathOrHere(const Text& directory);

}  // namespace platform::posix
