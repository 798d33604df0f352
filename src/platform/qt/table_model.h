// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "platform/models.h"
#include "platform/window_design.h"

namespace platform::qt {

// Shows a TableSource in a view. Appended rows and changed cells are announced together once
// control is back in the event loop, so that filling 100,000 rows costs one insertion, not
// 100,000, and a rename walk one repaint per pass of the loop, not one per file.
class TableModel final : public QAbstractTableModel, private TableObserver {
public:
    TableModel(TableSource& source, std::vector<ColumnDesign> columns, QObject* parent);
    ~TableModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Announces rows appended and cells changed since the last announcement.
    void showChanges();

private:
    void rowsDeleted() override;
    void rowAppended(std::size_t row) override;
    void cellChanged(std::size_t row, std::size_t column) override;

    TableSource& source_;
    std::vector<ColumnDesign> columns_;
    void announceLater();

    int shownRows_ = 0;
    int firstChangedRow_ = -1;  // -1: no changed cell waits to be shown
    int lastChangedRow_ = -1;
    bool announcementPending_ = false;
};

}  // namespace platform::qt
