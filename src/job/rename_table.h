// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/models.h"
#include "platform/name_list.h"

namespace job {

using platform::Text;
using platform::NameList;

enum Column : std::size_t {
    ColIndex,
    ColOldName,
    ColNewName,
    ColExtension,
    ColDirectory,
    ColResult,
    ColumnCount,
};

struct ColumnHeader {
    std::string_view title;
    int width;
};

inline constexpr std::array<ColumnHeader, ColumnCount> RenameTableHeaders{{
    {"序", 40},
    {"原名称", 150},
    {"新名称", 150},
    {"后缀名", 60},
    {"目录", 200},
    {"处理结果", 80},
}};

// The rows the main window's report list shows. The rows of an import are computed from the
// job's lists rather than copied: the running number from the row, the old name and the
// extension from the chosen name, the new name from the new names, the directory from the
// job's; only each row's result, and any other text written into a cell, is kept here.
//
// A write to a cell that does not exist does nothing. A read of one gives the empty text,
// except while the table is empty after deleteAllRows: then a cell of a deleted row reads as
// it was, until rows are shown, reserved or appended again, so that a rename after Clear
// still finds each file's extension.
class RenameTable final : public platform::TableSource {
public:
    RenameTable() = default;
    // The rows point into the job's lists: the table stays with its job.
    RenameTable(const RenameTable&) = delete;
    RenameTable& operator=(const RenameTable&) = delete;

    std::size_t rowCount() const override { return rows_; }
    std::size_t columnCount() const override { return ColumnCount; }
    Text cell(std::size_t row, std::size_t column) const override;
    void setObserver(platform::TableObserver* observer) override { observer_ = observer; }
    const Text& warning(std::size_t row) const override;
    std::size_t warningColumn() const override { return ColNewName; }
    const Text& failureReason(std::size_t row) const override;
    std::size_t resultColumn() const override { return ColResult; }

    // Written: a text that setCell put there, shown as it is.
    enum class Result : std::uint8_t { None, Succeeded, Failed, UndoFailed, Written };
    // A walk's outcome for the row, shown in the words of status_texts.h; a failure with why
    // it failed.
    void setResult(std::size_t row, Result result, Text reason = {});

    // Replaces the rows with one per chosen name, computed from these lists, which live as
    // long as the table.
    void showImport(const Text& directory, const NameList& chosenNames, const NameList& newNames);
    // The chosen names leave the job (the file selection's Cancel): the rows keep showing them.
    void keepShowing(NameList chosenNames);
    // The new names changed: their cells show the change.
    void newNamesChanged();

    void deleteAllRows();
    void appendRow();
    // Room for rows about to be appended. The rows a delete kept go first.
    void reserveRows(std::size_t rows);
    void setCell(std::size_t row, std::size_t column, Text text);
    // A row's warning goes with the row: deleting the rows deletes their warnings.
    void setWarning(std::size_t row, Text reason);
    void clearWarnings() { takeWarnings(); }
    // Clears the warnings and gives them, by row.
    std::unordered_map<std::size_t, Text> takeWarnings();

private:
    static std::string_view textOf(Result result);
    void forgetFailureReasons();
    bool readable(std::size_t row) const { return row < rows_ || (rows_ == 0 && row < deletedRows_); }
    Text computed(std::size_t row, std::size_t column) const;
    void forgetDeletedRows();
    static std::uint64_t key(std::size_t row, std::size_t column) { return row * ColumnCount + column; }

    std::size_t rows_ = 0;
    std::size_t deletedRows_ = 0;
    std::size_t importedRows_ = 0;  // the first rows, computed from the lists below
    const Text* directory_ = nullptr;
    const NameList* chosenNames_ = nullptr;
    const NameList* newNames_ = nullptr;
    NameList keptChosenNames_;
    std::vector<Result> results_;
    std::unordered_map<std::uint64_t, Text> written_;  // texts that differ from what a cell computes
    std::unordered_map<std::size_t, Text> warnings_;
    // Why rows failed: each reason once, and per row 1 + its reason's place, or 0 for none. A
    // million rows that fail alike (renamed before numbering, or twice) cost four bytes each.
    std::vector<Text> reasons_;
    std::unordered_map<Text, std::uint32_t> reasonPlaces_;
    std::vector<std::uint32_t> reasonOfRow_;  // empty until a row has a reason
    platform::TableObserver* observer_ = nullptr;
};

}  // namespace job
