// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/directory_box.h"

#include <dirent.h>

#include <QEvent>
#include <QHeaderView>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "platform/names/name_order.h"
#include "platform/qt/name_display.h"
#include "platform/qt/text_conversion.h"
#include "platform/qt/volumes.h"

namespace platform::qt {
namespace {

constexpr int PathRole = Qt::UserRole + 1;
constexpr int StateRole = Qt::UserRole + 2;
constexpr int UnansweredLinkRole = Qt::UserRole + 3;
enum State { Unread = 0, Reading, Read };

constexpr std::chrono::milliseconds NoWait{0};

Text pathOf(const QStandardItem* item) { return fromBytes(item->data(PathRole).toByteArray()); }

// The placeholder child that shows the expander until the folder is read: it has no path.
bool isFolder(const QStandardItem* item) { return item->data(PathRole).isValid(); }

Text nameOf(const Text& path) {
    const std::size_t slash = path.rfind(PathSeparator);
    return slash == Text::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

QString shownName(const QStandardItem* item) {
    return qt::shownName(item->parent() ? nameOf(pathOf(item)) : pathOf(item));
}

Text joined(const Text& directory, const Text& name) {
    return directory.back() == PathSeparator ? directory + name : directory + PathSeparator + name;
}

QStandardItem* makeItem(const Text& path, const QString& shown) {
    auto* item = new QStandardItem(shown);
    item->setEditable(false);
    item->setToolTip(shown);
    item->setData(toBytes(path), PathRole);
    auto* placeholder = new QStandardItem();
    placeholder->setEditable(false);
    placeholder->setSelectable(false);
    item->appendRow(placeholder);
    return item;
}

QStandardItem* placeholderOf(QStandardItem* item) {
    return item->rowCount() > 0 && !isFolder(item->child(0)) ? item->child(0) : nullptr;
}

// "/a/b/" and "/a/b" are one directory; the root stays "/".
Text withoutTrailingSeparators(Text path) {
    while (path.size() > 1 && path.back() == PathSeparator) path.pop_back();
    return path;
}

}  // namespace

DirectoryTreeBox::Listing DirectoryTreeBox::listFolders(const Text& directory) {
    Listing listing;
    DIR* folder = ::opendir(directory.c_str());
    if (!folder) {
        listing.error = errno;
        return listing;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const Text name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (entry->d_type == DT_DIR) listing.folders.push_back(name);
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) listing.maybeFolders.push_back(name);
    }
    ::closedir(folder);
    sortNaturally(listing.folders);
    return listing;
}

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
    // The start folder's volume may not answer: the tree shows the root until it does.
    const bool atOnce = calls_.run<Text>([] { return startDirectory(); }, Patience, [this](Text start) {
        if (move_ == startMove_) setPath(start);
    });
    if (atOnce) return;
    moveTo("/", posix::readMountTable());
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
        std::vector<posix::Mount> mounts = posix::readMountTable();
        const Text shown = path_.empty() ? root_ : path_;
        const bool moved = !root_.empty() && (!posix::isMountPoint(mounts, root_) ||
                                              posix::mountsChangedAt(mounts_, mounts, shown));
        mounts_ = mounts;
        if (!moved) return;
        model_.clear();
        moveTo(posix::mountPointHolding(mounts, shown), mounts);
    });
}

void DirectoryTreeBox::setPath(const Text& requested) {
    const unsigned move = ++move_;
    // A drive's text with ":" appended names that drive's root, whatever a folder of that name holds.
    if (!requested.empty() && requested.back() == ':') {
        const Text drive = withoutTrailingSeparators(requested.substr(0, requested.size() - 1));
        const std::vector<posix::Mount> mounts = posix::readMountTable();
        if (posix::isMountPoint(mounts, drive)) {
            moveTo(drive, mounts);
            return;
        }
    }
    const Text target = withoutTrailingSeparators(requested);
    if (target.empty() || target.front() != PathSeparator) {
        refuse();
        return;
    }
    calls_.ask<bool>("is folder:" + target, [target] { return isDirectory(target); }, Patience, [this, move, target](bool isDirectory) {
        if (move != move_) return;
        isDirectory ? moveTo(target, posix::readMountTable()) : refuse();
    });
}

void DirectoryTreeBox::refuse() {
    if (drives_ && !root_.empty()) drives_->showVolume(root_);
}

void DirectoryTreeBox::moveTo(const Text& target, const std::vector<posix::Mount>& mounts) {
    mounts_ = mounts;
    const Text root = posix::mountPointHolding(mounts, target);
    if (root != root_ || model_.rowCount() == 0) showVolume(root);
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
    if (drives_) drives_->showVolume(root);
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
    QStandardItem* item = model_.itemFromIndex(current);
    if (!item || !isFolder(item)) return;
    const Text path = pathOf(item);
    if (path == path_) return;
    ++move_;
    path_ = path;
    // Read now, so that a folder that cannot be read says so as it opens.
    loadChildren(item);
    raise_(Event::DirectoryChanged);
}

void DirectoryTreeBox::showVolume(const Text& root) {
    root_ = root;
    path_.clear();
    model_.clear();
    model_.appendRow(makeItem(root, shownName(root)));
}

QStandardItem* DirectoryTreeBox::itemAt(const QPersistentModelIndex& index) const {
    return index.isValid() ? model_.itemFromIndex(index) : nullptr;
}

void DirectoryTreeBox::loadChildren(QStandardItem* item) {
    if (!item || item->data(StateRole).toInt() != Unread) return;
    item->setData(Reading, StateRole);
    if (QStandardItem* placeholder = placeholderOf(item)) placeholder->setText(QString::fromUtf8("正在读取…"));
    const Text directory = pathOf(item);
    const QPersistentModelIndex at(item->index());
    const bool atOnce = calls_.ask<Listing>("folders in:" + directory, [directory] { return listFolders(directory); }, NoWait,
                                            [this, at](Listing listing) {
                                                if (QStandardItem* read = itemAt(at)) showListing(read, listing);
                                            });
    if (atOnce) return;
    QTimer::singleShot(UnansweredAfter, this, [this, at] {
        QStandardItem* waiting = itemAt(at);
        if (!waiting || waiting->data(StateRole).toInt() != Reading) return;
        mark(waiting, QString::fromUtf8("无响应"));
        if (QStandardItem* placeholder = placeholderOf(waiting)) placeholder->setText(QString::fromUtf8("无响应，正在等待…"));
    });
}

void DirectoryTreeBox::showListing(QStandardItem* item, const Listing& listing) {
    item->setData(Read, StateRole);
    if (placeholderOf(item)) item->removeRow(0);
    if (listing.error != 0) {
        mark(item, QString::fromLocal8Bit(std::strerror(listing.error)));
        return;
    }
    mark(item, {});
    addFolders(item, listing.folders);
    if (listing.maybeFolders.empty()) return;
    // Each link may lead to another volume, which may not answer: the folders that answer come
    // in without them, and links still unanswered after a while show as not answering.
    const Text directory = pathOf(item);
    const QPersistentModelIndex at(item->index());
    auto answered = std::make_shared<bool>(false);
    const bool atOnce = calls_.ask<TextList>(
        "linked folders in:" + directory, [directory, maybe = listing.maybeFolders] {
            TextList folders;
            for (const Text& name : maybe) {
                if (isDirectory(joined(directory, name))) folders.push_back(name);
            }
            sortNaturally(folders);
            return folders;
        },
        NoWait, [this, at, answered](TextList folders) {
            *answered = true;
            if (QStandardItem* read = itemAt(at)) showLinkedFolders(read, folders);
        });
    if (atOnce) return;
    QTimer::singleShot(UnansweredAfter, this, [this, at, answered, maybe = listing.maybeFolders]() mutable {
        QStandardItem* read = itemAt(at);
        if (*answered || !read) return;
        sortNaturally(maybe);
        addFolders(read, maybe);
        for (int row = 0; row < read->rowCount(); ++row) {
            QStandardItem* child = read->child(row);
            const Text name = nameOf(pathOf(child));
            if (!std::binary_search(maybe.begin(), maybe.end(), name, [](const Text& l, const Text& r) {
                    return naturalLess(l, r);
                })) {
                continue;
            }
            child->setData(true, UnansweredLinkRole);
            mark(child, QString::fromUtf8("无响应"));
        }
    });
}

void DirectoryTreeBox::showLinkedFolders(QStandardItem* item, const TextList& folders) {
    // Links shown before they answered stay where they lead to a folder, and go where they do not.
    for (int row = item->rowCount() - 1; row >= 0; --row) {
        QStandardItem* child = item->child(row);
        if (!child->data(UnansweredLinkRole).toBool()) continue;
        child->setData(QVariant(), UnansweredLinkRole);
        const Text name = nameOf(pathOf(child));
        if (std::find(folders.begin(), folders.end(), name) != folders.end()) {
            mark(child, {});
        } else {
            item->removeRow(row);
        }
    }
    addFolders(item, folders);
}

void DirectoryTreeBox::addFolders(QStandardItem* item, const TextList& names) {
    // Children made before the listing came (the way to a folder) stay where they are: the new
    // ones go around them, in natural order.
    const int first = placeholderOf(item) ? 1 : 0;
    std::vector<Text> existing;
    for (int row = first; row < item->rowCount(); ++row) existing.push_back(nameOf(pathOf(item->child(row))));
    const std::unordered_set<Text> known(existing.begin(), existing.end());
    const Text directory = pathOf(item);
    std::vector<std::pair<int, QList<QStandardItem*>>> runs;
    for (const Text& name : names) {
        if (known.count(name)) continue;
        const auto after = std::upper_bound(existing.begin(), existing.end(), name,
                                            [](const Text& l, const Text& r) { return naturalLess(l, r); });
        const int row = first + static_cast<int>(after - existing.begin());
        if (runs.empty() || runs.back().first != row) runs.emplace_back(row, QList<QStandardItem*>());
        runs.back().second.append(makeItem(joined(directory, name), shownName(name)));
    }
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) item->insertRows(run->first, run->second);
    // Folders that come in above the chosen one must not push it out of view.
    for (QModelIndex above = currentIndex(); above.isValid(); above = above.parent()) {
        if (above == item->index()) {
            if (!runs.empty()) scrollTo(currentIndex());
            break;
        }
    }
}

void DirectoryTreeBox::mark(QStandardItem* item, const QString& why) {
    const QString name = shownName(item);
    const QString shown = why.isEmpty() ? name : name + QString::fromUtf8("（") + why + QString::fromUtf8("）");
    item->setText(shown);
    item->setToolTip(shown);
    if (why.isEmpty()) {
        item->setData(QVariant(), Qt::ForegroundRole);
    } else {
        item->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
    }
}

QStandardItem* DirectoryTreeBox::childNamed(QStandardItem* item, const Text& name) {
    const Text path = joined(pathOf(item), name);
    int row = placeholderOf(item) ? 1 : 0;
    for (; row < item->rowCount(); ++row) {
        const Text child = pathOf(item->child(row));
        if (child == path) return item->child(row);
        if (naturalLess(name, nameOf(child))) break;
    }
    // Not listed yet, or not at all (made since, or not readable): shown all the same.
    QStandardItem* child = makeItem(path, shownName(name));
    item->insertRow(row, child);
    return child;
}

}  // namespace platform::qt
