// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include "job/rename_job.h"

namespace job {

// As many "0" as the start-number text has bytes, less one.
Text makeZeroRun(const Text& startNumberText);

// Gives every row of the table a new name from the NumberingRule: prefix, zero run,
// running number. The zero run loses a zero at rows 10, 100, 1000 and 10000. Does nothing
// while a walk runs.
void applyNumbering(RenameJob& job);

}  // namespace job
