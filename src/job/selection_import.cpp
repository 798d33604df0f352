// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/selection_import.h"

#include <utility>

#include "job/number_text.h"
#include "job/undo_walk.h"
#include "job/status_texts.h"

namespace job {

SplitName splitExtension(std::string_view name) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {Text(name), Text()};
    return {Text(name.substr(0, dot)), Text(name.substr(dot))};
}

void importSelection(RenameJob& job, const Text& directoryPath, NameList names) {
    if (walkRunning(job)) return;
    forgetLastWalk(job);
    job.JobDirectory = directoryPath + platform::PathSeparator;
    job.SelectedNames = std::move(names);
    fillRenameTable(job);
    Text status(ChosenCountPrefix);
    status += intToText(static_cast<std::int64_t>(job.SelectedNames.size()));
    status += ChosenCountSuffix;
    job.StatusLine.set(std::move(status));
}

void fillRenameTable(RenameJob& job) {
    job.NewNames = {};
    job.NewNames.resize(job.SelectedNames.size());
    job.RenameTable.showImport(job.JobDirectory, job.SelectedNames, job.NewNames);
}

}  // namespace job
