// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/directory_box.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QEvent>
#include <QHeaderView>
#include <algorithm>

#include "platform/posix/name_matching.h"
#include "platform/qt/name_display.h"
#include "platform/qt/text_conversion.h"
#include "platform/qt/volumes.h"

namespace platform::qt {
namespace {

constexpr int PathRole = Qt::UserRole + 1;
constexpr int LoadedRole = Qt::UserRole + 2;

Text pathOf(const QStandardItem* item) { return fromBytes(item->data(PathRole).toByteArray()); }

Text joined(const Text& directory, const Text& name) {
    return directory.back() == PathSeparator ? directory + name : directory + PathSeparator + name;
}

QStandardItem* makeItem(const Text& path, const QString& shown) {
    auto* item = new QStandardItem(shown);
    item->setEditable(false);
    item->setToolTip(shown);
    item->setData(toBytes(path), PathRole);
    item->appendRow(new QStandardItem());  // placeholder: shows the expander until read
    return item;
}

TextList subdirectoryNames(const Text& directory) {
    TextList names;
    DIR* listing = ::opendir(directory.c_str());
    if (!listing) return names;
    while (const dirent* entry = ::readdir(listing)) {
        const Text name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool isDir = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) isDir = isDirectory(joined(directory, name));
        if (isDir) names.push_back(name);
    }
    ::closedir(listing);
    posix::sortNaturally(names);
    return names;
}

// "/a/b/" and "/a/b" are one directory; the root stays "/".
Text withoutTrailingSeparators(Text path) {
    while (path.size() > 1 && path.back() == PathSeparator) path.pop_back();
    return path;
}

}  // namespace

DirectoryTreeBox::DirectoryTreeBox(QWidget* parent, EventSink raise) : QTreeView(parent), raise_(std::move(raise)) {
    setModel(&model_);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    // Long folder names show whole: the column grows with the names in view, at least as wide
    // as the tree, and the tree scrolls sideways.
    setTextElideMode(Qt::ElideNone);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) { loadChildren(model_.itemFromIndex(index)); });
    connect(this, &QTreeView::doubleClicked, this, [this](const QModelIndex&) { raise_(Event::DoubleClicked); });
    setPath(startDirectory());
}

void DirectoryTreeBox::setPath(const Text& requested) {
    Text target = requested;
    // A drive's text with ":" appended names that drive's root.
    if (!target.empty() && target.back() == ':' && !isDirectory(target)) target.pop_back();
    if (!isDirectory(target)) return;
    target = withoutTrailingSeparators(target);

    const Text root = volumeRootOf(target);
    if (root != root_) showVolume(root);
    QStandardItem* item = model_.item(0);
    std::size_t at = root.size();
    while (at < target.size()) {
        while (at < target.size() && target[at] == PathSeparator) ++at;
        const std::size_t end = std::min(target.find(PathSeparator, at), target.size());
        if (end > at) {
            loadChildren(item);
            expand(item->index());
            item = childNamed(item, target.substr(at, end - at));
        }
        at = end;
    }
    setCurrentIndex(item->index());
    scrollTo(item->index());
}

bool DirectoryTreeBox::viewportEvent(QEvent* event) {
    // The viewport narrows when the vertical scroll bar comes and goes, not only with the tree.
    if (event->type() == QEvent::Resize) header()->setMinimumSectionSize(viewport()->width());
    return QTreeView::viewportEvent(event);
}

void DirectoryTreeBox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    const QStandardItem* item = model_.itemFromIndex(current);
    if (!item) return;
    const Text path = pathOf(item);
    if (path == path_) return;
    path_ = path;
    raise_(Event::DirectoryChanged);
}

void DirectoryTreeBox::showVolume(const Text& root) {
    root_ = root;
    model_.clear();
    model_.appendRow(makeItem(root, shownName(root)));
}

void DirectoryTreeBox::loadChildren(QStandardItem* item) {
    if (!item || item->data(LoadedRole).toBool()) return;
    item->setData(true, LoadedRole);
    item->removeRows(0, item->rowCount());
    const Text directory = pathOf(item);
    QList<QStandardItem*> children;
    for (const Text& name : subdirectoryNames(directory)) children.append(makeItem(joined(directory, name), shownName(name)));
    if (!children.isEmpty()) item->appendRows(children);
}

QStandardItem* DirectoryTreeBox::childNamed(QStandardItem* item, const Text& name) {
    const Text path = joined(pathOf(item), name);
    for (int row = 0; row < item->rowCount(); ++row) {
        if (pathOf(item->child(row)) == path) return item->child(row);
    }
    // Not listed when read (made since, or not readable): show it all the same.
    QStandardItem* child = makeItem(path, shownName(name));
    item->appendRow(child);
    return child;
}

}  // namespace platform::qt
