// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/text_conversion.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace platform::qt {

QString toDisplay(std::string_view bytes) {
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString shown = utf8.decode(view);
    if (!utf8.hasError()) return shown;
    QStringDecoder gb18030("GB18030", QStringDecoder::Flag::Stateless);
    if (gb18030.isValid()) {
        QString decoded = gb18030.decode(view);
        if (!gb18030.hasError()) return decoded;
    }
    return shown;
}

Text toText(const QString& typed) { return fromBytes(typed.toUtf8()); }

QByteArray toBytes(const Text& text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

Text fromBytes(const QByteArray& bytes) { return Text(bytes.constData(), static_cast<std::size_t>(bytes.size())); }

}  // namespace platform::qt
