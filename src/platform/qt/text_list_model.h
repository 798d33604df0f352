// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QAbstractListModel>

#include "platform/name_list.h"

namespace platform::qt {

// The items of a list box: exact bytes kept, decoded only to be shown.
class TextListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // The list's layout asks for every row's index, twice: without the base class's two
    // virtual calls each time, a list of a hundred thousand names lays out markedly faster.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const NameList& texts() const { return texts_; }
    void clear();
    void append(NameList texts);

private:
    NameList texts_;
};

}  // namespace platform::qt
