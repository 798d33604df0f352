// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/multi_select_list_box.h"

#include <QPainter>
#include <algorithm>

#include "platform/qt/text_conversion.h"
#include "platform/volume_texts.h"

namespace platform::qt {

MultiSelectListBox::MultiSelectListBox(QWidget* parent, EventSink raise, std::shared_ptr<FileSystem> fileSystem)
    : QListView(parent), model_(this), fileSystem_(std::move(fileSystem)) {
    setModel(&model_);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Items of one height are laid out in one quick pass; in batches, a million of them would
    // take ten thousand passes of the event loop.
    setUniformItemSizes(true);
    setLayoutMode(QListView::SinglePass);
    // Scrolled by items, the bar's range is worked out from a copy of every item's place, at
    // each layout; by pixels it is the height of the items. A wheel step is still three items.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [raise = std::move(raise)] { raise(Event::SelectionChanged); });
}

void MultiSelectListBox::clear() {
    ++fill_;
    listedFolder_ = {};
    showFilling(Filling::Done);
    model_.clear();
}

void MultiSelectListBox::fillFrom(const Text& folder, std::function<FolderContents(FileSystem&)> listing) {
    ++fill_;
    fillingFolder_ = folder;
    listedFolder_ = {};
    if (const auto waiting = asked_.find(folder); waiting != asked_.end()) {
        waiting->second.next.emplace(fill_, std::move(listing));
        showFilling(waiting->second.unanswered ? Filling::Unanswered : Filling::Reading);
        return;
    }
    ask(folder, fill_, std::move(listing));
    // Not answered at once.
    if (asked_.contains(folder)) showFilling(Filling::Reading);
}

void MultiSelectListBox::ask(const Text& folder, unsigned fill, std::function<FolderContents(FileSystem&)> listing) {
    asked_.emplace(folder, Asked{});
    calls_.ask<FolderContents>(
        {}, [fileSystem = fileSystem_, listing = std::move(listing)] { return listing(*fileSystem); }, Patience,
        [this, fill, folder](FolderContents contents) {
            auto next = asked_.extract(folder);
            // Chosen again meanwhile: asked once more, now that the folder answers.
            if (next && next.mapped().next) {
                auto [laterFill, laterListing] = std::move(*next.mapped().next);
                if (laterFill == fill_) {
                    ask(folder, laterFill, std::move(laterListing));
                    return;
                }
            }
            if (fill != fill_) return;
            showFilling(Filling::Done);
            listedFolder_ = contents.folder;
            addItems(std::move(contents.names));
        },
        [this, folder] {
            const auto waiting = asked_.find(folder);
            if (waiting == asked_.end()) return;
            waiting->second.unanswered = true;
            if (fillingFolder_ == folder && filling_ == Filling::Reading) showFilling(Filling::Unanswered);
        });
}

void MultiSelectListBox::showFilling(Filling filling) {
    if (filling == filling_) return;
    filling_ = filling;
    const std::string_view said = filling == Filling::Reading      ? platform::Reading
                                  : filling == Filling::Unanswered ? platform::ListStillReading
                                                                   : std::string_view();
    setAccessibleDescription(toDisplay(said));
    viewport()->update();
}

void MultiSelectListBox::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    if (filling_ == Filling::Done) return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(viewport()->rect().adjusted(4, 4, -4, -4), Qt::AlignTop | Qt::AlignHCenter | Qt::TextWordWrap,
                     accessibleDescription());
}
void MultiSelectListBox::addItem(const Text& text) { model_.append({text}); }
void MultiSelectListBox::addItems(NameList texts) { model_.append(std::move(texts)); }
std::size_t MultiSelectListBox::itemCount() const { return model_.texts().size(); }

Text MultiSelectListBox::itemText(std::size_t index) const {
    return index < model_.texts().size() ? Text(model_.texts()[index]) : Text();
}

// Ranges may overlap after repeated selections; marks make every item count once.
std::vector<bool> MultiSelectListBox::selectionMarks() const {
    std::vector<bool> selected(itemCount(), false);
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) selected[static_cast<std::size_t>(row)] = true;
    }
    return selected;
}

std::size_t MultiSelectListBox::selectedCount() const {
    const std::vector<bool> selected = selectionMarks();
    return static_cast<std::size_t>(std::count(selected.begin(), selected.end(), true));
}

NameList MultiSelectListBox::selectedItems() const {
    const std::vector<bool> selected = selectionMarks();
    const NameList& texts = model_.texts();
    NameList items;
    for (std::size_t row = 0; row < selected.size(); ++row) {
        if (selected[row]) items.push_back(texts[row]);
    }
    return items;
}

void MultiSelectListBox::select(std::size_t index) {
    if (index >= itemCount()) return;
    selectionModel()->select(model_.index(static_cast<int>(index)), QItemSelectionModel::Select);
}

void MultiSelectListBox::selectAll() {
    if (itemCount() == 0) return;
    const QItemSelection all(model_.index(0), model_.index(static_cast<int>(itemCount()) - 1));
    selectionModel()->select(all, QItemSelectionModel::Select);
}

}  // namespace platform::qt
