// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <vector>

#include "platform/text.h"

namespace platform::qt {

struct Volume {
    Text rootPath;
    Text name;
};

// The mounted volumes a user would recognise: the root, the home folder's volume and
// removable media; never pseudo file systems. The root comes first.
std::vector<Volume> recognisableVolumes();

// The root path of the mounted volume that holds the path.
Text volumeRootOf(const Text& path);

bool isDirectory(const Text& path);

// The directory the program was started from, where it can be shown; else the home
// folder, else the root. Always an existing directory.
Text startDirectory();

}  // namespace platform::qt
