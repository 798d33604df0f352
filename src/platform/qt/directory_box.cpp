// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/directory_box.h"

#include <QEvent>
#include <QHeaderView>

namespace platform::qt {

DirectoryTreeBox::DirectoryTreeBox(QWidget* parent, EventSink raise, std::shared_ptr<Volumes> volumes)
    : QTreeView(parent), raise_(std::move(raise)), browser_(std::move(volumes), calls_, model_.tree(), *this) {
    model_.setMarkedBrush([this] { return palette().brush(QPalette::Disabled, QPalette::Text); });
    setModel(&model_);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    // Long folder names show whole: the column grows with the names in view, at least as wide
    // as the tree, and the tree scrolls sideways.
    setTextElideMode(Qt::ElideNone);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) { browser_.read(model_.folderAt(index)); });
    connect(this, &QTreeView::doubleClicked, this, [this](const QModelIndex&) { raise_(Event::DoubleClicked); });
    browser_.start();
}

void DirectoryTreeBox::showVolumesIn(VolumeBox* drives) {
    drives_ = drives;
    if (!drives_) return;
    if (!browser_.root().empty()) drives_->showVolume(browser_.root());
    drives_->onVolumesChanged([this] { browser_.mountsChanged(); });
}

void DirectoryTreeBox::showVolume(const std::string& root) {
    if (drives_) drives_->showVolume(root);
}

void DirectoryTreeBox::showFolder(const browse::Folder& folder) {
    const QModelIndex shown = model_.indexOf(folder);
    setCurrentIndex(shown);
    scrollTo(shown);
}

bool DirectoryTreeBox::viewportEvent(QEvent* event) {
    // The viewport narrows when the vertical scroll bar comes and goes, not only with the tree.
    if (event->type() == QEvent::Resize) header()->setMinimumSectionSize(viewport()->width());
    return QTreeView::viewportEvent(event);
}

void DirectoryTreeBox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    browse::Folder* folder = model_.folderAt(current);
    if (folder && browser_.chosen(*folder)) raise_(Event::DirectoryChanged);
}

void DirectoryTreeBox::foldersCame(const browse::Folder& folder) {
    // Folders that come in above the chosen one must not push it out of view.
    const QModelIndex changed = model_.indexOf(folder);
    for (QModelIndex above = currentIndex(); above.isValid(); above = above.parent()) {
        if (above == changed) {
            scrollTo(currentIndex());
            return;
        }
    }
}

}  // namespace platform::qt
