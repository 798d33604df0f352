// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/multi_select_list_box.h"

#include <QPainter>
#include <algorithm>

#include "platform/qt/text_conversion.h"

namespace platform::qt {

MultiSelectListBox::MultiSelectListBox(QWidget* parent, EventSink raise, std::shared_ptr<FileSystem> fileSystem)
    : QListView(parent), model_(this), listing_(std::move(fileSystem), calls_, *this) {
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
    listing_.clear();
    model_.clear();
}

void MultiSelectListBox::fillFrom(const Text& folder, std::function<FolderContents(FileSystem&)> listing) {
    listing_.fill(folder, std::move(listing));
}

void MultiSelectListBox::fillingChanged(browse::Filling filling) {
    setAccessibleDescription(toDisplay(browse::FileListing::textOf(filling)));
    viewport()->update();
}

void MultiSelectListBox::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    if (listing_.filling() == browse::Filling::Done) return;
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
