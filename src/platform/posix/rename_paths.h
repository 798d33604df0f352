// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstddef>

#include "platform/file_system.h"

namespace platform::posix {

// What a rename's errno tells the person who reads its row.
RenameOutcome outcomeOf(int error);

// Where rename(2) lacks RENAME_NOREPLACE (FUSE drivers, some network shares): links the file
// under its new name, which never replaces, then unlinks the old name; gives 0, or the errno of
// the step that failed. A crash between the two steps leaves the file under both names. Files
// only, and only where the volume takes hard links.
int renameByHardLink(const Text& oldPath, const Text& newPath);

// Where a file waits between the two steps of a rename through a temporary name: beside
// it, visible, and beginning with as much of its old name as fits in longestName bytes (cut
// between two UTF-8 characters where the name is UTF-8), so that a person finds it after a
// crash.
Text temporaryPathFor(const Text& oldPath, unsigned serial, std::size_t longestName = 255);

}  // namespace platform::posix
