// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QListView>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "browse/file_listing.h"
#include "platform/controls.h"
#include "platform/qt/background_call.h"
#include "platform/qt/event_sink.h"
#include "platform/qt/text_list_model.h"

namespace platform::qt {

// A list of exact byte names with several selected at once, filled as a FileListing says.
class MultiSelectListBox final : public QListView, public ListBox, private browse::FileListingView {
public:
    MultiSelectListBox(QWidget* parent, EventSink raise, std::shared_ptr<FileSystem> fileSystem);

    void clear() override;
    void addItem(const Text& text) override;
    void addItems(NameList texts) override;
    // Hands the work to the FileListing, which reports back through fillingChanged and namesCame.
    void fillFrom(const Text& folder, std::function<FolderContents(FileSystem&)> listing) override;
    FolderId listedFolder() const override { return listing_.listedFolder(); }
    std::size_t itemCount() const override;
    // An index past the end gives an empty text.
    Text itemText(std::size_t index) const override;
    std::size_t selectedCount() const override;
    NameList selectedItems() const override;
    // Adds to what is already selected, and ignores an index past the end.
    void select(std::size_t index) override;
    void selectAll() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Keeps the state's text as the accessible description, which paintEvent also draws over the
    // list until the filling is done.
    void fillingChanged(browse::Filling filling) override;
    void namesCame(NameList names) override { addItems(std::move(names)); }
    std::vector<bool> selectionMarks() const;

    TextListModel model_;
    BackgroundCalls calls_{this};
    // Declared last because it is built on calls_ and the list itself; it is also destroyed first,
    // while the model that namesCame appends to still exists.
    browse::FileListing listing_;
};

}  // namespace platform::qt
