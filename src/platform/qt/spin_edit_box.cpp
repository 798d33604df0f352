// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/spin_edit_box.h"

#include "platform/qt/text_conversion.h"

namespace platform::qt {

Text SpinEditBox::content() const { return toText(text()); }
void SpinEditBox::setContent(const Text& text) { lineEdit()->setText(toDisplay(text)); }

}  // namespace platform::qt
