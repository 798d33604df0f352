// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/selection_import.h"

#include <utility>

#include "job/number_text.h"
#include "job/undo_walk.h"
#include "job/status_texts.h"

namespace job {

// Splits names at the last dot and starts a job from a chosen list. "a.tar.gz" splits at 5 into
// "a.tar" and ".gz"; ".profile" splits at 0, leaving no base name.
std::size_t extensionStart(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name.size() : dot;
}

SplitName splitExtension(std::string_view name) {
    const std::size_t start = extensionStart(name);
    return {Text(name.substr(0, start)), Text(name.substr(start))};
}

void importSelection(RenameJob& job, const Text& directoryPath, NameList names, platform::FolderId listed) {
    if (walkRunning(job)) return;
    // The last walk's rows index the lists replaced below.
    forgetLastWalk(job);
    job.JobDirectory = directoryPath + platform::PathSeparator;
    job.JobFolder = listed;
    job.SelectedNames = std::move(names);
    fillRenameTable(job);
    Text status(ChosenCountPrefix);
    status += intToText(static_cast<std::int64_t>(job.SelectedNames.size()));
    status += ChosenCountSuffix;
    job.StatusLine.set(std::move(status));
}

void fillRenameTable(RenameJob& job) {
    job.NewNames = {};
    // renameAll pairs the lists by row and ends at the first row NewNames lacks, so each file
    // needs an entry, even an empty one.
    job.NewNames.resize(job.SelectedNames.size());
    job.RenameTable.showImport(job.JobDirectory, job.SelectedNames, job.NewNames);
}

}  // namespace job
