// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QListView>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/controls.h"
#include "platform/qt/background_call.h"
#include "platform/qt/event_sink.h"
#include "platform/qt/text_list_model.h"

namespace platform::qt {

class MultiSelectListBox final : public QListView, public ListBox {
public:
    MultiSelectListBox(QWidget* parent, EventSink raise, std::shared_ptr<FileSystem> fileSystem);

    void clear() override;
    void addItem(const Text& text) override;
    void addItems(NameList texts) override;
    void fillFrom(const Text& folder, std::function<FolderContents(FileSystem&)> listing) override;
    FolderId listedFolder() const override { return listedFolder_; }
    std::size_t itemCount() const override;
    Text itemText(std::size_t index) const override;
    std::size_t selectedCount() const override;
    NameList selectedItems() const override;
    void select(std::size_t index) override;
    void selectAll() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Filling { Done, Reading, Unanswered };
    void showFilling(Filling filling);
    void ask(const Text& folder, unsigned fill, std::function<FolderContents(FileSystem&)> listing);
    std::vector<bool> selectionMarks() const;

    TextListModel model_;
    std::shared_ptr<FileSystem> fileSystem_;
    unsigned fill_ = 0;  // counts clears and fills, so that a late answer knows it was dropped
    FolderId listedFolder_;
    Filling filling_ = Filling::Done;
    // Folders asked and not answered yet, with the fill that waits for each to answer: a volume
    // that hangs holds one thread a folder, however often the folder is chosen.
    struct Asked {
        bool unanswered = false;
        std::optional<std::pair<unsigned, std::function<FolderContents(FileSystem&)>>> next;
    };
    std::unordered_map<Text, Asked> asked_;
    Text fillingFolder_;
    BackgroundCalls calls_{this};
};

}  // namespace platform::qt
