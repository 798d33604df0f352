// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/folder_tree_model.h"

#include <cstring>

#include "platform/qt/name_display.h"
#include "platform/qt/text_conversion.h"
#include "platform/volume_texts.h"

namespace platform::qt {

using browse::Folder;
using browse::FolderTree;

// An index's internal pointer is the folder that holds its row; none for the top.

void FolderTreeModel::showTop(std::string root) {
    // The reset makes views drop the indexes they hold, whose internal pointers lead to folders of
    // the tree being replaced.
    beginResetModel();
    tree_.showTop(std::move(root));
    endResetModel();
}

void FolderTreeModel::clear() {
    beginResetModel();
    tree_.clear();
    endResetModel();
}

QModelIndex FolderTreeModel::indexOf(const Folder& folder) const {
    // The index carries the parent, not the folder itself, so folderAt has to look the folder up
    // again by parent and row.
    return createIndex(static_cast<int>(FolderTree::rowOf(folder)), 0, folder.parent);
}

Folder* FolderTreeModel::folderAt(const QModelIndex& index) const {
    // An index of another model carries a pointer that is no Folder, so it must be turned away
    // before the cast below.
    if (!index.isValid() || index.model() != this) return nullptr;
    auto* parent = static_cast<Folder*>(index.internalPointer());
    if (!parent) return tree_.top();
    return tree_.folderAt(*parent, static_cast<std::size_t>(index.row()));
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0 || row >= rowCount(parent)) return {};
    if (!parent.isValid()) return createIndex(row, 0, nullptr);
    // A child's index needs a Folder to point to, so this asks folderAt, which may make one, where
    // rowCount only asks openedAt. An unopened row counts one child, and asking for that child's
    // index is what brings the folder into being.
    Folder* holder = folderAt(parent);
    return holder ? createIndex(row, 0, holder) : QModelIndex();
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    const auto* holder = static_cast<const Folder*>(child.internalPointer());
    // The holder is itself the parent row. For a row inside b, where b lies in a, the pointer is
    // b, and indexOf gives b's row with a as its pointer.
    return holder ? indexOf(*holder) : QModelIndex();
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
    // The invalid index stands above the tree: its one row is the top folder, and it has none
    // while the tree is empty.
    if (!parent.isValid()) return tree_.top() ? 1 : 0;
    const auto* holder = static_cast<const Folder*>(parent.internalPointer());
    if (!holder) return static_cast<int>(FolderTree::rowCount(*tree_.top()));
    const auto row = static_cast<std::size_t>(parent.row());
    // Without this the placeholder would count as an unopened folder and could be expanded in its
    // turn.
    if (FolderTree::isPlaceholder(*holder, row)) return 0;
    // A folder only listed is unread: its placeholder shows that it may be opened.
    const Folder* folder = FolderTree::openedAt(*holder, row);
    return folder ? static_cast<int>(FolderTree::rowCount(*folder)) : 1;
}

int FolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

// Expects a valid index that is not a placeholder's; data sorts out both before it calls this.
QString FolderTreeModel::shownText(const QModelIndex& index) const {
    const auto* holder = static_cast<const Folder*>(index.internalPointer());
    const auto row = static_cast<std::size_t>(index.row());
    const Folder* folder = holder ? FolderTree::openedAt(*holder, row) : tree_.top();
    // The top shows its whole path, the others their bare name. The folder is null only for an
    // unopened row, which has a holder, so the path is never read through null.
    const QString name = qt::shownName(holder ? FolderTree::nameAt(*holder, row) : std::string_view(folder->path));
    const browse::FolderMark mark = folder ? FolderTree::markOf(*folder) : browse::FolderMark::None;
    if (mark == browse::FolderMark::None) return name;
    // The system words its reason in the locale's encoding, unlike the UTF-8 literals below. A
    // folder "data" that fails with EACCES reads "data（Permission denied）" in an English locale.
    const QString why = mark == browse::FolderMark::Failed ? QString::fromLocal8Bit(std::strerror(folder->error))
                                                           : toDisplay(platform::FolderNotAnswering);
    return name + QString::fromUtf8("（") + why + QString::fromUtf8("）");
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto* holder = static_cast<const Folder*>(index.internalPointer());
    const auto row = static_cast<std::size_t>(index.row());
    // Comes before the roles, since a placeholder has a text but neither tooltip nor brush.
    if (holder && FolderTree::isPlaceholder(*holder, row)) {
        if (role != Qt::DisplayRole) return {};
        const std::string_view text = FolderTree::placeholderText(*holder);
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole: return shownText(index);
        case Qt::ForegroundRole: {
            const Folder* folder = holder ? FolderTree::openedAt(*holder, row) : tree_.top();
            // Until setMarkedBrush is called the function is empty, and calling it would throw.
            if (folder && marked_ && FolderTree::markOf(*folder) != browse::FolderMark::None) return marked_();
            return {};
        }
        default: return {};
    }
}

Qt::ItemFlags FolderTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    const auto* holder = static_cast<const Folder*>(index.internalPointer());
    if (holder && FolderTree::isPlaceholder(*holder, static_cast<std::size_t>(index.row()))) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void FolderTreeModel::rowsComing(const Folder& parent, std::size_t first, std::size_t last) {
    // Qt wants this before the rows exist and rowsCame after. Both ends are included: 2 to 4
    // announces three rows.
    beginInsertRows(indexOf(parent), static_cast<int>(first), static_cast<int>(last));
}

void FolderTreeModel::rowsCame() { endInsertRows(); }

void FolderTreeModel::rowsGoing(const Folder& parent, std::size_t first, std::size_t last) {
    beginRemoveRows(indexOf(parent), static_cast<int>(first), static_cast<int>(last));
}

void FolderTreeModel::rowsGone() { endRemoveRows(); }

void FolderTreeModel::folderChanged(const Folder& folder) {
    const QModelIndex at = indexOf(folder);
    emit dataChanged(at, at);
}

void FolderTreeModel::placeholderChanged(const Folder& folder) {
    // Row 0 is the placeholder only while there is one; otherwise the signal would name a real
    // folder's row.
    if (!FolderTree::hasPlaceholder(folder)) return;
    const QModelIndex at = createIndex(0, 0, const_cast<Folder*>(&folder));
    emit dataChanged(at, at);
}

}  // namespace platform::qt
