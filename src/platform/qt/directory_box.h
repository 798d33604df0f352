// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeView>

#include "browse/folder_tree.h"
#include "platform/controls.h"
#include "platform/name_list.h"
#include "platform/qt/background_call.h"
#include "platform/qt/event_sink.h"
#include "platform/qt/folder_tree_model.h"
#include "platform/qt/volume_box.h"
#include "platform/volumes.h"

namespace platform::qt {

// A tree of the current volume's directories with exact byte names. Folders are read away from
// the event loop: a folder whose volume does not answer is greyed and marked until it does, one
// that cannot be read is greyed with the system's reason.
class DirectoryTreeBox final : public QTreeView, public DirectoryBox {
public:
    DirectoryTreeBox(QWidget* parent, EventSink raise, std::shared_ptr<Volumes> volumes);

    Text path() const override { return path_; }
    void setPath(const Text& path) override;

    // From now on the drive box shows the volume that the tree shows.
    void showVolumesIn(VolumeBox* drives);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool viewportEvent(QEvent* event) override;

private:
    void moveTo(const Text& target, const std::vector<Mount>& mounts);
    void refuse();
    void showVolume(const Text& root);
    void loadChildren(browse::Folder* folder);
    void showListing(browse::Folder& folder, SubfolderListing listing);
    void keepCurrentInView(const browse::Folder& folder);
    browse::Folder* folderAt(const QPersistentModelIndex& index) const;

    EventSink raise_;
    std::shared_ptr<Volumes> volumes_;
    FolderTreeModel model_{nullptr};
    Text root_;
    Text path_;
    std::vector<Mount> mounts_;  // the table under which the folder on show was read
    unsigned move_ = 0;  // counts moves, so that a late answer knows it was overtaken
    unsigned startMove_ = 0;
    QPointer<VolumeBox> drives_;
    BackgroundCalls calls_{this};
};

}  // namespace platform::qt
