// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/text_list_model.h"

#include <utility>

#include "platform/qt/name_display.h"

namespace platform::qt {

// Serves a flat list to a view: a valid parent has no rows and gives no index. Both clear and
// append change the names between Qt's begin and end calls, so the view's row count stays in step
// with the list.
QModelIndex TextListModel::index(int row, int column, const QModelIndex& parent) const {
    const bool listed = row >= 0 && static_cast<std::size_t>(row) < texts_.size() && column == 0 && !parent.isValid();
    return listed ? createIndex(row, column) : QModelIndex();
}

int TextListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(texts_.size());
}

QVariant TextListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // A long name shows whole in its tooltip; screen readers read the same unambiguous text.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole) return {};
    return shownName(texts_[static_cast<std::size_t>(index.row())]);
}

void TextListModel::clear() {
    beginResetModel();
    texts_ = {};
    endResetModel();
}

void TextListModel::append(NameList texts) {
    if (texts.empty()) return;
    const int first = static_cast<int>(texts_.size());
    // The last row is inclusive: 3 texts added to 5 become rows 5 to 7. An empty list would put
    // the last row before the first, hence the return above.
    beginInsertRows({}, first, first + static_cast<int>(texts.size()) - 1);
    if (texts_.empty()) {
        texts_ = std::move(texts);
    } else {
        texts_.append(texts);
    }
    endInsertRows();
}

}  // namespace platform::qt
