// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <memory>

#include "platform/text.h"

namespace platform {

// One enumeration of a directory, from the first find until the close.
class DirectoryFind {
public:
    virtual ~DirectoryFind() = default;
    // The next entry name, or the empty text when there are no more.
    virtual Text next() = 0;
};

using FindState = std::unique_ptr<DirectoryFind>;

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // True when the file now has the new path. An existing target is never replaced,
    // and every refusal comes back as false.
    virtual bool rename(const Text& oldPath, const Text& newPath) = 0;

    // pattern is "directory" + PathSeparator + "file-type pattern". Gives the first bare
    // entry name, or the empty text when nothing matches or the directory cannot be read.
    virtual Text findFirst(const Text& pattern, FindState& state) = 0;

    Text findNext(FindState& state) { return state ? state->next() : Text{}; }
    void findClose(FindState& state) { state.reset(); }
};

}  // namespace platform
