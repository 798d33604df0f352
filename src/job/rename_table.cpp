// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/rename_table.h"

#include <utility>

namespace job {
namespace {
const Text noText;
}

const Text& RenameTable::cell(std::size_t row, std::size_t column) const {
    if (column >= ColumnCount) return noText;
    if (row < rows_.size()) return rows_[row][column];
    if (rows_.empty() && row < deletedRows_.size()) return deletedRows_[row][column];
    return noText;
}

const Text& RenameTable::warning(std::size_t row) const {
    const auto found = warnings_.find(row);
    return found == warnings_.end() ? noText : found->second;
}

void RenameTable::setWarning(std::size_t row, Text reason) {
    if (row >= rows_.size()) return;
    warnings_.insert_or_assign(row, std::move(reason));
    if (observer_) observer_->cellChanged(row, ColNewName);
}

void RenameTable::clearWarnings() {
    auto cleared = std::exchange(warnings_, {});
    if (!observer_) return;
    for (const auto& [row, reason] : cleared) observer_->cellChanged(row, ColNewName);
}

void RenameTable::deleteAllRows() {
    warnings_.clear();
    // Deleting an empty table keeps the rows an earlier delete kept.
    if (!rows_.empty()) deletedRows_ = std::exchange(rows_, {});
    if (observer_) observer_->rowsDeleted();
}

void RenameTable::reserveRows(std::size_t rows) {
    std::vector<Row>().swap(deletedRows_);
    rows_.reserve(rows);
}

void RenameTable::appendRow() {
    if (rows_.empty()) std::vector<Row>().swap(deletedRows_);
    rows_.emplace_back();
    if (observer_) observer_->rowAppended(rows_.size() - 1);
}

void RenameTable::setCell(std::size_t row, std::size_t column, Text text) {
    if (row >= rows_.size() || column >= ColumnCount) return;
    rows_[row][column] = std::move(text);
    if (observer_) observer_->cellChanged(row, column);
}

}  // namespace job
