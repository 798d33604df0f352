// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QLineEdit>
#include <QSpinBox>

#include "platform/controls.h"

namespace platform::qt {

class SpinEditBox final : public QSpinBox, public EditBox {
public:
    using QSpinBox::QSpinBox;
    Text content() const override;
    void setContent(const Text& text) override;
};

}  // namespace platform::qt
