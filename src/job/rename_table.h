// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/models.h"

namespace job {

using platform::Text;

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

// The rows the main window's report list shows. A write to a cell that does not exist
// does nothing. A read of one gives the empty text, except while the table is empty after
// deleteAllRows: then a cell of a deleted row reads as it was, until rows are reserved or
// appended again, so that a rename after Clear still finds each file's extension.
class RenameTable final : public platform::TableSource {
public:
    std::size_t rowCount() const override { return rows_.size(); }
    std::size_t columnCount() const override { return ColumnCount; }
    const Text& cell(std::size_t row, std::size_t column) const override;
    void setObserver(platform::TableObserver* observer) override { observer_ = observer; }
    const Text& warning(std::size_t row) const override;
    std::size_t warningColumn() const override { return ColNewName; }

    void deleteAllRows();
    void appendRow();
    // Room for rows about to be appended, so that a large import grows the table once. The
    // rows a delete kept go first: the new rows replace them.
    void reserveRows(std::size_t rows);
    void setCell(std::size_t row, std::size_t column, Text text);
    // A row's warning goes with the row: deleting the rows deletes their warnings.
    void setWarning(std::size_t row, Text reason);
    void clearWarnings();

private:
    using Row = std::array<Text, ColumnCount>;
    std::vector<Row> rows_;
    std::vector<Row> deletedRows_;
    std::unordered_map<std::size_t, Text> warnings_;
    platform::TableObserver* observer_ = nullptr;
};

}  // namespace job
