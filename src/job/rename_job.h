// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <array>

#include "job/rename_table.h"
#include "job/status_line.h"
#include "job/walk_state.h"
#include "platform/text.h"

namespace job {

using platform::Text;
using platform::NameList;
using platform::TextList;

enum RuleEntry : std::size_t { RulePrefix, RuleStartNumber, RuleIncrement };

// The whole state of the one renaming job. Row r of the table, entry r of SelectedNames
// and entry r of NewNames describe the same file; the extension lives only in the table.
struct RenameJob {
    NameList SelectedNames;
    Text JobDirectory;  // always ends with one PathSeparator once set by an import
    platform::FolderId JobFolder;  // the folder the import's list showed, where known
    NameList NewNames;
    std::array<Text, 3> NumberingRule;
    job::RenameTable RenameTable;
    job::StatusLine StatusLine;
    WalkState Walk;
    WalkJournal LastWalk;
};

inline bool walkRunning(const RenameJob& job) { return job.Walk.running; }

void initJob(RenameJob& job);
void releaseJob(RenameJob& job);
// Does nothing while a walk runs.
void clearSelectedNames(RenameJob& job);
void resetNumberingRule(RenameJob& job);

}  // namespace job
