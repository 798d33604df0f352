// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/directory_box.h"

#include <QEvent>
#include <QHeaderView>
#include <algorithm>
#include <memory>


namespace platform::qt {
namespace {

using browse::Folder;

constexpr std::chrono::milliseconds NoWait{0};

Text joined(const Text& directory, const Text& name) {
    return directory.back() == PathSeparator ? directory + name : directory + PathSeparator + name;
}

// "/a/b/" and "/a/b" are one directory; the root stays "/".
Text withoutTrailingSeparators(Text path) {
    while (path.size() > 1 && path.back() == PathSeparator) path.pop_back();
    return path;
}

}  // namespace

DirectoryTreeBox::DirectoryTreeBox(QWidget* parent, EventSink raise, std::shared_ptr<Volumes> volumes)
    : QTreeView(parent), raise_(std::move(raise)), volumes_(std::move(volumes)) {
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
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) { loadChildren(model_.folderAt(index)); });
    connect(this, &QTreeView::doubleClicked, this, [this](const QModelIndex&) { raise_(Event::DoubleClicked); });
    // The start folder's volume may not answer: the tree shows the root until it does.
    const bool atOnce = calls_.ask<Text>({}, [volumes = volumes_] { return volumes->startDirectory(); }, Patience, [this](Text start) {
        if (move_ == startMove_) setPath(start);
    });
    if (atOnce) return;
    moveTo("/", volumes_->mountTable());
    startMove_ = move_;
}

void DirectoryTreeBox::showVolumesIn(VolumeBox* drives) {
    drives_ = drives;
    if (!drives_) return;
    if (!root_.empty()) drives_->showVolume(root_);
    // A volume mounted or unmounted at or above the folder on show, or the tree's own volume
    // gone: the folder's path may lead to another folder now. Box, tree and list go to the root of
    // the volume that now holds its place, read afresh.
    drives_->onVolumesChanged([this] {
        std::vector<Mount> mounts = volumes_->mountTable();
        const Text shown = path_.empty() ? root_ : path_;
        const bool moved = !root_.empty() && (!isMountPoint(mounts, root_) ||
                                              mountsChangedAt(mounts_, mounts, shown));
        mounts_ = mounts;
        if (!moved) return;
        model_.clear();
        moveTo(mountPointHolding(mounts, shown), mounts);
    });
}

void DirectoryTreeBox::setPath(const Text& requested) {
    const unsigned move = ++move_;
    // A drive's text with ":" appended names that drive's root, whatever a folder of that name holds.
    if (!requested.empty() && requested.back() == ':') {
        const Text drive = withoutTrailingSeparators(requested.substr(0, requested.size() - 1));
        const std::vector<Mount> mounts = volumes_->mountTable();
        if (isMountPoint(mounts, drive)) {
            moveTo(drive, mounts);
            return;
        }
    }
    const Text target = withoutTrailingSeparators(requested);
    if (target.empty() || target.front() != PathSeparator) {
        refuse();
        return;
    }
    calls_.ask<bool>("is folder:" + target, [volumes = volumes_, target] { return volumes->isDirectory(target); }, Patience, [this, move, target](bool isDirectory) {
        if (move != move_) return;
        isDirectory ? moveTo(target, volumes_->mountTable()) : refuse();
    });
}

void DirectoryTreeBox::refuse() {
    if (drives_ && !root_.empty()) drives_->showVolume(root_);
}

void DirectoryTreeBox::moveTo(const Text& target, const std::vector<Mount>& mounts) {
    mounts_ = mounts;
    const Text root = mountPointHolding(mounts, target);
    if (root != root_ || !model_.tree().top()) showVolume(root);
    Folder* folder = model_.tree().top();
    std::size_t at = root.size();
    while (at < target.size()) {
        while (at < target.size() && target[at] == PathSeparator) ++at;
        const std::size_t end = std::min(target.find(PathSeparator, at), target.size());
        if (end > at) {
            loadChildren(folder);
            expand(model_.indexOf(*folder));
            folder = &model_.tree().subfolder(*folder, std::string_view(target).substr(at, end - at));
        }
        at = end;
    }
    if (drives_) drives_->showVolume(root);
    const QModelIndex shown = model_.indexOf(*folder);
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
    Folder* folder = model_.folderAt(current);
    if (!folder) return;
    const Text path = folder->path;
    if (path == path_) return;
    ++move_;
    path_ = path;
    // Read now, so that a folder that cannot be read says so as it opens.
    loadChildren(folder);
    raise_(Event::DirectoryChanged);
}

void DirectoryTreeBox::showVolume(const Text& root) {
    root_ = root;
    path_.clear();
    model_.showTop(root);
}

Folder* DirectoryTreeBox::folderAt(const QPersistentModelIndex& index) const {
    return index.isValid() ? model_.folderAt(index) : nullptr;
}

void DirectoryTreeBox::loadChildren(Folder* folder) {
    if (!folder || !model_.tree().startReading(*folder)) return;
    const Text directory = folder->path;
    const QPersistentModelIndex at(model_.indexOf(*folder));
    calls_.ask<SubfolderListing>(
        "folders in:" + directory, [volumes = volumes_, directory] { return volumes->subfolders(directory); }, NoWait,
        [this, at](SubfolderListing listing) {
            if (Folder* read = folderAt(at)) showListing(*read, std::move(listing));
        },
        [this, at] {
            if (Folder* waiting = folderAt(at)) model_.tree().stillReading(*waiting);
        });
}

void DirectoryTreeBox::showListing(Folder& folder, SubfolderListing listing) {
    model_.tree().read(folder, listing.error, std::move(listing.folders));
    keepCurrentInView(folder);
    if (listing.error != 0 || listing.maybeFolders.empty()) return;
    // Each link may lead to another volume, which may not answer: the folders that answer come
    // in without them, and links still unanswered after a while show as not answering.
    const Text directory = folder.path;
    const QPersistentModelIndex at(model_.indexOf(folder));
    calls_.ask<NameList>(
        "linked folders in:" + directory,
        [volumes = volumes_, directory, maybe = listing.maybeFolders] {
            NameList folders;
            for (const std::string_view name : maybe) {
                if (volumes->isDirectory(joined(directory, Text(name)))) folders.push_back(name);
            }
            return folders;
        },
        NoWait,
        [this, at](NameList folders) {
            if (Folder* read = folderAt(at)) {
                model_.tree().linksAnswered(*read, folders);
                keepCurrentInView(*read);
            }
        },
        [this, at, maybe = listing.maybeFolders] {
            if (Folder* read = folderAt(at)) {
                model_.tree().linksUnanswered(*read, maybe);
                keepCurrentInView(*read);
            }
        });
}

void DirectoryTreeBox::keepCurrentInView(const Folder& folder) {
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
