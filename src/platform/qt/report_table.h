// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QTableView>
#include <vector>

#include "platform/controls.h"
#include "platform/window_design.h"

namespace platform::qt {

// Shows a TableSource in columns of the design's widths: showTable gives columns_ to each new
// model and then sizes the header from the same list, so sections and cells share one order.
class ReportTable final : public QTableView, public ReportList {
public:
    ReportTable(QWidget* parent, std::vector<ColumnDesign> columns);
    void showTable(TableSource& table) override;
    void scrollToRow(std::size_t row) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<ColumnDesign> columns_;
};

}  // namespace platform::qt
