// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QLineEdit>

#include "platform/controls.h"

namespace platform::qt {

class LineEditBox final : public QLineEdit, public EditBox {
public:
    using QLineEdit::QLineEdit;
    Text content() const override;
    void setContent(const Text& text) override;
};

}  // namespace platform::qt
