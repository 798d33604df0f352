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

void importSelection(RenameJob& job, const Text& directoryPath, TextList names) {
    if (walkRunning(job)) return;
    forgetLastWalk(job);
    job.JobDirectory = directoryPath + platform::PathSeparator;
    job.SelectedNames = std::move(names);
    fillRenameTable(job, job.SelectedNames);
    Text status(ChosenCountPrefix);
    status += intToText(static_cast<std::int64_t>(job.SelectedNames.size()));
    status += ChosenCountSuffix;
    job.StatusLine.set(std::move(status));
}

void fillRenameTable(RenameJob& job, const TextList& names) {
    const std::size_t count = names.size();
    job.NewNames.assign(count, Text());
    job.RenameTable.deleteAllRows();
    job.RenameTable.reserveRows(count);
    for (std::size_t row = 0; row < count; ++row) {
        SplitName split = splitExtension(names[row]);
        job.RenameTable.appendRow();
        job.RenameTable.setCell(row, ColIndex, intToText(static_cast<std::int64_t>(row + 1)));
        job.RenameTable.setCell(row, ColOldName, std::move(split.baseName));
        job.RenameTable.setCell(row, ColDirectory, job.JobDirectory);
        job.RenameTable.setCell(row, ColExtension, std::move(split.extension));
    }
}

}  // namespace job
