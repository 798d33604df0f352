// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/table_model.h"

#include <QColor>
#include <QMetaObject>
#include <algorithm>

#include "platform/qt/name_display.h"
#include "platform/qt/text_conversion.h"

namespace platform::qt {
namespace {

// Amber: black text on it keeps a contrast above 12:1.
const QColor WarningGround(255, 204, 128);

}  // namespace

// Rows already in the source count as shown from the start; only later changes are announced. The
// source must outlive the model, which keeps a reference and calls it again on destruction.
TableModel::TableModel(TableSource& source, std::vector<ColumnDesign> columns, QObject* parent)
    : QAbstractTableModel(parent), source_(source), columns_(std::move(columns)) {
    shownRows_ = static_cast<int>(source_.rowCount());
    source_.setObserver(this);
}

TableModel::~TableModel() { source_.setObserver(nullptr); }

// Answers with the announced count, not the source's: a view must not meet new rows before
// beginInsertRows has told it of them.
int TableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const auto column = static_cast<std::size_t>(index.column());
    const Text& warning = source_.warning(row);
    const Text& failure = source_.failureReason(row);
    // Every cell of a marked or failed row says why, so that moving onto any of them tells it.
    if (role == Qt::AccessibleDescriptionRole) {
        const Text& why = failure.empty() ? warning : failure;
        return why.empty() ? QVariant() : toDisplay(why);
    }
    // Roles without a case here go on below, so a warned cell still gets its text and alignment.
    if (column == source_.warningColumn() && !warning.empty()) {
        switch (role) {
            // The table's text is always black on a light ground, whatever the desktop's scheme.
            case Qt::BackgroundRole: return WarningGround;
            case Qt::ToolTipRole: return toDisplay(warning);
            default: break;
        }
    }
    if (column == source_.resultColumn() && !failure.empty() && role == Qt::ToolTipRole) return toDisplay(failure);
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole) {
        const Text cell = source_.cell(row, column);
        if (role == Qt::ToolTipRole && cell.empty()) return {};
        return shownName(cell);
    }
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size())) return {};
    if (role == Qt::DisplayRole) return toDisplay(columns_[static_cast<std::size_t>(section)].header);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

void TableModel::showChanges() {
    // Cleared before any signal goes out, so that a change made in answer to one queues a further
    // pass.
    announcementPending_ = false;
    const int rows = static_cast<int>(source_.rowCount());
    if (rows > shownRows_) {
        // Both ends are inclusive: going from 3 shown rows to 5 inserts rows 3 to 4.
        beginInsertRows({}, shownRows_, rows - 1);
        shownRows_ = rows;
        endInsertRows();
    } else if (rows < shownRows_) {
        // The counts alone cannot tell which rows went, so the view starts afresh.
        beginResetModel();
        shownRows_ = rows;
        endResetModel();
    }
    // Rows may have gone since a change was noted: with 5 rows left, changes in 2 to 7 are cut to
    // 2 to 4, while 6 to 7 leaves first above last and announces nothing.
    const int first = firstChangedRow_, last = std::min(lastChangedRow_, shownRows_ - 1);
    firstChangedRow_ = lastChangedRow_ = -1;
    if (first >= 0 && first <= last) {
        emit dataChanged(index(first, 0), index(last, columnCount() - 1), {Qt::DisplayRole});
    }
}

void TableModel::announceLater() {
    if (announcementPending_) return;
    announcementPending_ = true;
    QMetaObject::invokeMethod(this, [this] { showChanges(); }, Qt::QueuedConnection);
}

// Told at once, not queued, so that no paint in between asks the source for rows up to the old
// count. A pass already queued then shows what was appended since.
void TableModel::rowsDeleted() {
    beginResetModel();
    shownRows_ = 0;
    firstChangedRow_ = lastChangedRow_ = -1;
    endResetModel();
}

void TableModel::rowAppended(std::size_t) { announceLater(); }

void TableModel::cellChanged(std::size_t row, std::size_t) {
    // Rows not yet announced are read afresh when they are.
    if (static_cast<int>(row) >= shownRows_) return;
    const int changed = static_cast<int>(row);
    // One range spans the changes: rows 7, 3 and 5 give 3 to 7, so 4 and 6 are announced too. The
    // unset -1 would win std::min, hence the test; std::max passes over it.
    firstChangedRow_ = firstChangedRow_ < 0 ? changed : std::min(firstChangedRow_, changed);
    lastChangedRow_ = std::max(lastChangedRow_, changed);
    announceLater();
}

}  // namespace platform::qt
