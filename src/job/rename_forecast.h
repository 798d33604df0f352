// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "job/rename_job.h"
#include "platform/file_system.h"

namespace job {

// A row whose rename would fail, and why, in words for the person who reads the table.
struct RowWarning {
    std::size_t row = 0;
    Text reason;
};

// Plays the walk over the chosen files in import order against the folder's entries as the
// listing found them, without touching the disk: each rename that would succeed changes the
// entries that the rows after it meet. Gives the rows that would fail, in row order.
std::vector<RowWarning> forecastFailures(const RenameJob& job, const platform::FolderListing& listing);

// Lists the job's folder once and marks the rows that a rename now would fail, each with its
// reason; clears the marks of every other row. Gives the first marked row. Nothing is marked
// while a walk runs.
std::optional<std::size_t> markForecastFailures(RenameJob& job, platform::FileSystem& fileSystem);

}  // namespace job
