// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/text_conversion.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace platform::qt {

// Decodes bytes for display by trying UTF-8 and then GB18030, and carries bytes unchanged into and
// out of Qt types. An empty result here means a missing codec or malformed input alike.
std::optional<QString> fromGb18030(std::string_view bytes) {
    QStringDecoder gb18030("GB18030", QStringDecoder::Flag::Stateless);
    if (!gb18030.isValid()) return std::nullopt;
    QString decoded = gb18030.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (gb18030.hasError()) return std::nullopt;
    return decoded;
}

QString toDisplay(std::string_view bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString shown = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError()) return shown;
    // The bytes D6 D0 are not UTF-8 but read as one Chinese character in GB18030; where that fails
    // too, the first decoding stands.
    return fromGb18030(bytes).value_or(shown);
}

Text toText(const QString& typed) { return fromBytes(typed.toUtf8()); }

QByteArray toBytes(const Text& text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

// The explicit length keeps zero bytes inside the text.
Text fromBytes(const QByteArray& bytes) { return Text(bytes.constData(), static_cast<std::size_t>(bytes.size())); }

}  // namespace platform::qt
