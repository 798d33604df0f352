// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/line_edit_box.h"

#include "platform/qt/text_conversion.h"

namespace platform::qt {

Text LineEditBox::content() const { return toText(text()); }
void LineEditBox::setContent(const Text& text) { setText(toDisplay(text)); }

}  // namespace platform::qt
