// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QStandardItemModel>
#include <QTreeView>

#include "platform/controls.h"
#include "platform/qt/event_sink.h"

namespace platform::qt {

// A tree of the current volume's directories, read lazily with exact byte names.
class DirectoryTreeBox final : public QTreeView, public DirectoryBox {
public:
    DirectoryTreeBox(QWidget* parent, EventSink raise);

    Text path() const override { return path_; }
    void setPath(const Text& path) override;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool viewportEvent(QEvent* event) override;

private:
    void showVolume(const Text& root);
    void loadChildren(QStandardItem* item);
    QStandardItem* childNamed(QStandardItem* item, const Text& name);

    EventSink raise_;
    QStandardItemModel model_;
    Text root_;
    Text path_;
};

}  // namespace platform::qt
