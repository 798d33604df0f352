// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include "platform/volumes.h"

namespace platform::posix {

// Adds no fields to the interface, so its calls need no order among themselves; each
// openFileSystem() gives a new PosixFileSystem, whose held folder and learnt volume traits are
// shared with no other.
class PosixVolumes final : public Volumes {
public:
    std::vector<Mount> mountTable() override;
    Text homeDirectory() override;
    Text startDirectory() override;
    bool isDirectory(const Text& path) override;
    bool answers(const Text& root) override;
    SubfolderListing subfolders(const Text& directory) override;
    std::shared_ptr<FileSystem> openFileSystem() override;
};

}  // namespace platform::posix
