// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include "platform/file_system.h"
#include "platform/text.h"

namespace job {

using platform::Text;
using platform::NameList;

platform::Text buildScanPattern(const Text& directory, const Text& fileTypePattern);

// Appends every entry name the find yields for directory + separator + pattern, except
// "." and "..", in the find's order. Does not empty fileList first. A pattern holding the
// separator matches nothing. Gives the folder that the find listed, where it listed one.
platform::FolderId scanDirectory(platform::FileSystem& fileSystem, const Text& directory, const Text& fileTypePattern,
                   NameList& fileList);

}  // namespace job
