// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QAbstractItemModel>
#include <QBrush>
#include <functional>
#include <string>

#include "browse/folder_tree.h"

namespace platform::qt {

// Shows a FolderTree to a view: a row's text is made when the view asks for it, so that only
// the rows in sight cost their shown names.
class FolderTreeModel final : public QAbstractItemModel, private browse::FolderTreeObserver {
public:
    explicit FolderTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

    browse::FolderTree& tree() { return tree_; }
    void showTop(std::string root);
    void clear();
    // Marked rows are greyed with what this gives, asked each time: the palette may change.
    void setMarkedBrush(std::function<QBrush()> brush) { marked_ = std::move(brush); }

    QModelIndex indexOf(const browse::Folder& folder) const;
    // None for the placeholder and for no row.
    browse::Folder* folderAt(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void rowsComing(const browse::Folder& parent, std::size_t first, std::size_t last) override;
    void rowsCame() override;
    void rowsGoing(const browse::Folder& parent, std::size_t first, std::size_t last) override;
    void rowsGone() override;
    void folderChanged(const browse::Folder& folder) override;
    void placeholderChanged(const browse::Folder& folder) override;

    QString shownText(const QModelIndex& index) const;

    // Rows are made of folders when the view first looks into them.
    mutable browse::FolderTree tree_{*this};
    std::function<QBrush()> marked_;
};

}  // namespace platform::qt
