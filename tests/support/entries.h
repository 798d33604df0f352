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

// Makes a new file, never touching an existing one; false when the volume refuses.
bool createFile(const std::string& path, const std::string& content);

// Whether the volume holds a file of exactly that name: made in directory, listed under that
// name, and removed again.
bool volumeAcceptsName(const std::string& directory, const std::string& name);

}  // namespace test_support
