// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include "platform/file_system.h"

namespace platform::posix {

class PosixFileSystem final : public FileSystem {
public:
    bool rename(const Text& oldPath, const Text& newPath) override;
    Text findFirst(const Text& pattern, FindState& state) override;
};

// The rename for file systems that lack RENAME_NOREPLACE: claims the new path with an
// exclusive placeholder first, so that only the placeholder can ever be replaced.
bool renameOverPlaceholder(const Text& oldPath, const Text& newPath);

}  // namespace platform::posix
