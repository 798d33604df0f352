// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/choice_box.h"

#include "platform/qt/text_conversion.h"

namespace platform::qt {

// Puts a QComboBox behind the ComboBox interface, converting text on its way in and out. Each
// change of the current index raises SelectionChanged, whether the user or select() made it;
// selecting the index that is already current raises nothing.
ChoiceBox::ChoiceBox(QWidget* parent, EventSink raise) : QComboBox(parent) {
    connect(this, &QComboBox::currentIndexChanged, this, [raise = std::move(raise)](int) { raise(Event::SelectionChanged); });
}

void ChoiceBox::addItem(const Text& text) { QComboBox::addItem(toDisplay(text)); }
std::size_t ChoiceBox::itemCount() const { return static_cast<std::size_t>(count()); }
Text ChoiceBox::itemText(int index) const { return toText(QComboBox::itemText(index)); }
int ChoiceBox::currentSelection() const { return currentIndex(); }
void ChoiceBox::select(int index) { setCurrentIndex(index); }

}  // namespace platform::qt
