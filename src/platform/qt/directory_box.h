// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QPointer>
#include <QTreeView>
#include <memory>

#include "browse/folder_browser.h"
#include "platform/controls.h"
#include "platform/qt/background_call.h"
#include "platform/qt/event_sink.h"
#include "platform/qt/folder_tree_model.h"
#include "platform/qt/volume_box.h"
#include "platform/volumes.h"

namespace platform::qt {

// Shows the folders of the volume a FolderBrowser is on, with exact byte names: a folder whose
// volume does not answer greyed and marked until it does, one that cannot be read greyed with
// the system's reason.
class DirectoryTreeBox final : public QTreeView, public DirectoryBox, private browse::FolderBrowserView {
public:
    DirectoryTreeBox(QWidget* parent, EventSink raise, std::shared_ptr<Volumes> volumes);

    Text path() const override { return browser_.path(); }
    void setPath(const Text& path) override { browser_.request(path); }

    // From now on the drive box shows the volume that the tree shows.
    void showVolumesIn(VolumeBox* drives);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool viewportEvent(QEvent* event) override;

private:
    void showTop(const std::string& root) override { model_.showTop(root); }
    void clearTree() override { model_.clear(); }
    void openFolder(const browse::Folder& folder) override { expand(model_.indexOf(folder)); }
    void showFolder(const browse::Folder& folder) override;
    void showVolume(const std::string& root) override;
    void foldersCame(const browse::Folder& folder) override;

    EventSink raise_;
    FolderTreeModel model_{nullptr};
    QPointer<VolumeBox> drives_;
    BackgroundCalls calls_{this};
    browse::FolderBrowser browser_;
};

}  // namespace platform::qt
