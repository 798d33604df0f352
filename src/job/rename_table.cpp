// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/rename_table.h"

#include <utility>

#include "job/number_text.h"
#include "job/selection_import.h"
#include "job/status_texts.h"

namespace job {
namespace {

// Computes a cell when it is read, from lists the job owns, and stores only results, written
// texts, warnings and failure reasons. A read goes through cell, which looks for a written text
// first, then the row's result, then the computed text. showImport points the table at the lists
// and sets the row count; deleteAllRows only sets that count aside, so the pointers still serve
// reads until forgetDeletedRows drops them. setResult, setWarning and setCell tell the observer
// after the state has changed, so that it can read the new state at once.
const Text noText;

}  // namespace

std::string_view RenameTable::textOf(Result result) {
    switch (result) {
        case Result::Succeeded: return RenameSucceeded;
        case Result::Failed: return RenameFailed;
        case Result::UndoFailed: return UndoFailed;
        default: return {};
    }
}

Text RenameTable::computed(std::size_t row, std::size_t column) const {
    // Appended rows lie past importedRows_, so they compute to empty texts and show only what
    // setCell or setResult put there.
    if (row >= importedRows_) return {};
    const auto entry = [row](const NameList* list) -> std::string_view {
        // A list can be shorter than the row count, for instance once it has been cleared; the
        // missing entry then reads as empty.
        return list && row < list->size() ? (*list)[row] : std::string_view();
    };
    switch (column) {
        case ColIndex: return intToText(static_cast<std::int64_t>(row + 1));
        // The old name splits as the import splits it.
        case ColOldName: {
            const std::string_view name = entry(chosenNames_);
            return Text(name.substr(0, extensionStart(name)));
        }
        case ColNewName: return Text(entry(newNames_));
        case ColExtension: {
            const std::string_view name = entry(chosenNames_);
            return Text(name.substr(extensionStart(name)));
        }
        case ColDirectory: return directory_ ? *directory_ : Text();
        default: return {};
    }
}

Text RenameTable::cell(std::size_t row, std::size_t column) const {
    if (column >= ColumnCount || !readable(row)) return {};
    if (!written_.empty()) {
        const auto found = written_.find(key(row, column));
        if (found != written_.end()) return found->second;
    }
    if (column == ColResult) return row < results_.size() ? Text(textOf(results_[row])) : Text();
    return computed(row, column);
}

void RenameTable::showImport(const Text& directory, const NameList& chosenNames, const NameList& newNames) {
    deleteAllRows();
    // deleteAllRows has just kept the old rows readable. An import with no names leaves rows_ at
    // 0, and without this call the old rows would still read.
    forgetDeletedRows();
    directory_ = &directory;
    chosenNames_ = &chosenNames;
    newNames_ = &newNames;
    rows_ = importedRows_ = chosenNames.size();
    results_.assign(rows_, Result::None);
    forgetFailureReasons();
    if (observer_ && rows_ > 0) observer_->rowAppended(rows_ - 1);
}

void RenameTable::keepShowing(NameList chosenNames) {
    keptChosenNames_ = std::move(chosenNames);
    chosenNames_ = &keptChosenNames_;
}

void RenameTable::newNamesChanged() {
    if (!observer_) return;
    for (std::size_t row = 0; row < rows_; ++row) observer_->cellChanged(row, ColNewName);
}

const Text& RenameTable::warning(std::size_t row) const {
    const auto found = warnings_.find(row);
    return found == warnings_.end() ? noText : found->second;
}

const Text& RenameTable::failureReason(std::size_t row) const {
    if (row >= reasonOfRow_.size() || reasonOfRow_[row] == 0) return noText;
    return reasons_[reasonOfRow_[row] - 1];
}

void RenameTable::forgetFailureReasons() {
    std::vector<Text>().swap(reasons_);
    std::unordered_map<Text, std::uint32_t>().swap(reasonPlaces_);
    std::vector<std::uint32_t>().swap(reasonOfRow_);
}

void RenameTable::setResult(std::size_t row, Result result, Text reason) {
    if (row >= rows_) return;
    // A text left by setCell would hide the result, since cell looks in written_ first.
    if (!written_.empty()) written_.erase(key(row, ColResult));
    results_[row] = result == Result::Written ? Result::None : result;
    if (reason.empty()) {
        if (row < reasonOfRow_.size()) reasonOfRow_[row] = 0;
    } else {
        // The map keeps its own copy of the reason, so the text can then move into reasons_. The
        // first reason gets place 0 and its row stores 1; a second row with the same text finds
        // place 0 and stores 1 too.
        const auto [place, added] = reasonPlaces_.try_emplace(reason, static_cast<std::uint32_t>(reasons_.size()));
        if (added) reasons_.push_back(std::move(reason));
        if (reasonOfRow_.size() < rows_) reasonOfRow_.resize(rows_, 0);
        reasonOfRow_[row] = place->second + 1;
    }
    if (observer_) observer_->cellChanged(row, ColResult);
}

void RenameTable::setWarning(std::size_t row, Text reason) {
    if (row >= rows_) return;
    warnings_.insert_or_assign(row, std::move(reason));
    if (observer_) observer_->cellChanged(row, ColNewName);
}

std::unordered_map<std::size_t, Text> RenameTable::takeWarnings() {
    // Emptied before the observer hears of it, so that a read from the callback finds no mark.
    auto cleared = std::exchange(warnings_, {});
    if (observer_) {
        for (const auto& [row, reason] : cleared) observer_->cellChanged(row, ColNewName);
    }
    return cleared;
}

void RenameTable::deleteAllRows() {
    warnings_.clear();
    forgetFailureReasons();
    // Deleting an empty table keeps the rows an earlier delete kept.
    if (rows_ > 0) deletedRows_ = std::exchange(rows_, 0);
    if (observer_) observer_->rowsDeleted();
}

void RenameTable::forgetDeletedRows() {
    deletedRows_ = importedRows_ = 0;
    directory_ = nullptr;
    chosenNames_ = newNames_ = nullptr;
    keptChosenNames_ = {};
    std::vector<Result>().swap(results_);
    std::unordered_map<std::uint64_t, Text>().swap(written_);
    forgetFailureReasons();
}

void RenameTable::reserveRows(std::size_t rows) {
    if (rows_ == 0) forgetDeletedRows();
    results_.reserve(rows);
}

void RenameTable::appendRow() {
    // results_ still holds the deleted rows here: after three of them, push_back would put the
    // result of new row 0 at index 3.
    if (rows_ == 0) forgetDeletedRows();
    results_.push_back(Result::None);
    ++rows_;
    if (observer_) observer_->rowAppended(rows_ - 1);
}

void RenameTable::setCell(std::size_t row, std::size_t column, Text text) {
    if (row >= rows_ || column >= ColumnCount) return;
    // emplace leaves an existing entry alone, so the old text must go first. A cell set back to
    // its computed text then needs no entry.
    if (!written_.empty()) written_.erase(key(row, column));
    if (column == ColResult) {
        if (row < reasonOfRow_.size()) reasonOfRow_[row] = 0;
        results_[row] = Result::Written;
        written_.emplace(key(row, column), std::move(text));
    } else if (text != computed(row, column)) {
        written_.emplace(key(row, column), std::move(text));
    }
    if (observer_) observer_->cellChanged(row, column);
}

}  // namespace job
