// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/rename_table.h"

#include <utility>

namespace job {
namespace {
const Text noText;
}

const Text& RenameTable::cell(std::size_t row, std::size_t column) const {
    if (row >= rows_.size() || column >= ColumnCount) return noText;
    return rows_[row][column];
}

void RenameTable::deleteAllRows() {
    std::vector<std::array<Text, ColumnCount>>().swap(rows_);
    if (observer_) observer_->rowsDeleted();
}

void RenameTable::appendRow() {
    rows_.emplace_back();
    if (observer_) observer_->rowAppended(rows_.size() - 1);
}

void RenameTable::setCell(std::size_t row, std::size_t column, Text text) {
    if (row >= rows_.size() || column >= ColumnCount) return;
    rows_[row][column] = std::move(text);
    if (observer_) observer_->cellChanged(row, column);
}

}  // namespace job
