// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QString>
#include <optional>
#include <string_view>

#include "platform/text.h"

namespace platform::qt {

// Legible text for any bytes: UTF-8 where valid, else GB18030 (names from older archives),
// else UTF-8 with replacement characters. Display only; the bytes stay as they are.
QString toDisplay(std::string_view bytes);

// The bytes read as GB18030 (GBK names from older archives), where they are that.
std::optional<QString> fromGb18030(std::string_view bytes);

// What the user typed, as UTF-8 bytes.
Text toText(const QString& typed);

// Exact bytes kept in a Qt item or variant, and back.
QByteArray toBytes(const Text& text);
Text fromBytes(const QByteArray& bytes);

}  // namespace platform::qt
