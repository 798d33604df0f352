// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QComboBox>

#include "platform/controls.h"
#include "platform/qt/event_sink.h"

namespace platform::qt {

// Lets code that knows only the ComboBox interface drive a Qt combo box, whose changes of
// selection reach it through the sink given at construction.
class ChoiceBox final : public QComboBox, public ComboBox {
public:
    ChoiceBox(QWidget* parent, EventSink raise);

    void addItem(const Text& text) override;
    std::size_t itemCount() const override;
    Text itemText(int index) const override;
    // -1 while nothing is selected.
    int currentSelection() const override;
    void select(int index) override;
};

}  // namespace platform::qt
