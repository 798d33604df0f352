// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/numbering.h"

#include <algorithm>
#include <utility>

#include "job/number_text.h"
#include "job/undo_walk.h"

namespace job {
namespace {

// Builds new names from the job's rule, row by row, into a fresh list that then replaces NewNames.
// The start number's text gives both the first value and the zeros before it, which shrink at set
// rows as the count gains a digit. The table is told last, once the new list is in place.
bool isZeroRunThreshold(std::size_t row) { return row == 10 || row == 100 || row == 1000 || row == 10000; }

}  // namespace

// "001" gives "00", while "5" and an empty text give no zeros.
Text makeZeroRun(const Text& startNumberText) {
    return startNumberText.size() > 1 ? Text(startNumberText.size() - 1, '0') : Text();
}

void applyNumbering(RenameJob& job) {
    if (walkRunning(job)) return;
    forgetLastWalk(job);
    // The invariants keep rows within NewNames; the bound holds even if they did not.
    const std::size_t rows = std::min(job.RenameTable.rowCount(), job.NewNames.size());
    const Text& prefix = job.NumberingRule[RulePrefix];
    Text zeroRun = makeZeroRun(job.NumberingRule[RuleStartNumber]);
    const std::int32_t start = textToInt(job.NumberingRule[RuleStartNumber]);
    const std::int32_t increment = textToInt(job.NumberingRule[RuleIncrement]);

    NameList numbered;
    numbered.reserve(job.NewNames.size(), rows * (prefix.size() + zeroRun.size() + 4));
    // One increment before the start, since the loop adds before it writes: row 1 gets the start
    // itself. Sums past 32 bits wrap round in doubleToInt32.
    std::int32_t running = doubleToInt32(static_cast<double>(start) - static_cast<double>(increment));
    Text name;
    for (std::size_t row = 1; row <= rows; ++row) {
        running = doubleToInt32(static_cast<double>(running) + static_cast<double>(increment));
        // The row decides, not the number's length: from "001" by 1, row 9 ends in 009, row 10 in
        // 010 and row 100 in 100.
        if (isZeroRunThreshold(row) && !zeroRun.empty()) zeroRun.erase(0, 1);
        name = prefix;
        name += zeroRun;
        name += intToText(running);
        numbered.push_back(name);
    }
    // Names past the table's rows are carried over, so the list keeps its length.
    for (std::size_t row = rows; row < job.NewNames.size(); ++row) numbered.push_back(job.NewNames[row]);
    job.NewNames = std::move(numbered);
    job.RenameTable.newNamesChanged();
}

}  // namespace job
