// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <string_view>

#include "job/rename_job.h"

namespace job {

struct SplitName {
    Text baseName;
    Text extension;  // from the last "." to the end, the dot included
};

// A name without a dot is all base name, with an empty extension.
SplitName splitExtension(std::string_view name);
// Where that split puts the extension's start: at the last dot, or at the end.
std::size_t extensionStart(std::string_view name);

// Starts a fresh job from the chosen directory and names, in the order given, as a listing of
// the folder `listed` showed them (where that is known, the job renames in that folder only).
// Does nothing while a walk runs.
void importSelection(RenameJob& job, const Text& directoryPath, NameList names, platform::FolderId listed = {});

// One row per chosen name, computed from the job's lists; every new name empty.
void fillRenameTable(RenameJob& job);

}  // namespace job
