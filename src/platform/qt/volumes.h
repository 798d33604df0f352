// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once


#include "platform/text.h"

namespace platform::qt {

// The home folder's path as the environment gives it, bytes unchanged.
Text homeDirectory();

// Asks the volume, so it may wait as long as the volume does.
bool isDirectory(const Text& path);

// The directory the program was started from, where it can be shown; else the home folder,
// else the root. Asks the volumes, so it may wait as long as they do.
Text startDirectory();

}  // namespace platform::qt
