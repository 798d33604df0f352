// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/fonts.h"

#include <QFontDatabase>
#include <algorithm>

#include "platform/qt/text_conversion.h"

namespace platform::qt {
namespace {

// The designs name the classic Chinese face; Linux desktops carry others that show the same texts.
QStringList standInsFor(const QString& face) {
    if (face != QString::fromUtf8("宋体") && face != QStringLiteral("SimSun")) return {};
    return {"SimSun", "Noto Sans CJK SC", "Source Han Sans SC", "Noto Serif CJK SC", "WenQuanYi Micro Hei",
            "WenQuanYi Zen Hei", "Droid Sans Fallback"};
}

bool hasOwnBold(const QString& family) {
    const QStringList styles = QFontDatabase::styles(family);
    return std::any_of(styles.begin(), styles.end(), [&](const QString& style) {
        return QFontDatabase::weight(family, style) >= QFont::DemiBold && !QFontDatabase::italic(family, style);
    });
}

}  // namespace

QStringList facesFor(const FontDesign& design) {
    const QString face = toDisplay(design.face);
    QStringList faces;
    for (const QString& candidate : QStringList{face} + standInsFor(face)) {
        if (QFontDatabase::hasFamily(candidate) && !faces.contains(candidate)) faces.append(candidate);
    }
    if (design.bold) std::stable_partition(faces.begin(), faces.end(), hasOwnBold);
    // None installed: the named face, for Qt's own fallback to find a stand-in.
    if (faces.isEmpty()) faces.append(face);
    return faces;
}

QFont fontOf(const FontDesign& design) {
    QFont font;
    font.setFamilies(facesFor(design));
    font.setPixelSize(design.pixelSize);
    font.setBold(design.bold);
    return font;
}

}  // namespace platform::qt
