// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace test_support {

// Every entry name of a directory as its listing gives it, "." and ".." left out, in byte order.
// What a listing shows is what a person finds, also where lookups ignore case.
std::vector<std::string> entryNames(const std::string& directory);

// A regular file's content; nothing when the path is missing or is not a regular file.
std::optional<std::string> contentOf(const std::string& path);

// What a person finds at a path: a regular file's content, or "folder:" followed by " name"
// for each entry of a folder; nothing when the path holds neither.
std::optional<std::string> seenAt(const std::string& path);
// Whether seenAt found an empty file or an empty folder.
inline bool seenEmpty(const std::string& seen) { return seen.empty() || seen == "folder:"; }

// Makes a new file, never touching an existing one; false when the volume refuses.
bool createFile(const std::string& path, const std::string& content);

}  // namespace test_support
