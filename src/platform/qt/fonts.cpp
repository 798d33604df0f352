// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/fonts.h"

#include <QFontDatabase>
#include <QHash>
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

// Each question to the font database resolves the name through fontconfig: a fraction of a
// millisecond, which every control with a font repeated at start-up. Each face is asked about
// once; the installed fonts are taken as they were then, as Qt itself takes them.
template <typename Answer>
bool remembered(QHash<QString, bool>& known, const QString& family, Answer answer) {
    auto found = known.constFind(family);
    if (found == known.constEnd()) found = known.insert(family, answer(family));
    return *found;
}

// The designed face may be a name that the desktop's font configuration gives to a font it has.
bool isInstalledOrAliased(const QString& face) {
    static QHash<QString, bool> known;
    return remembered(known, face, [](const QString& name) { return QFontDatabase::hasFamily(name); });
}

// The stand-ins are the fonts' own names: the list of installed fonts answers for them without
// running the configuration's rules for each (a fraction of a millisecond each at start-up).
bool isInstalled(const QString& family) {
    static QHash<QString, bool> known;
    return remembered(known, family, [](const QString& name) {
        return QFontDatabase::families().contains(name, Qt::CaseInsensitive);
    });
}

bool hasOwnBold(const QString& family) {
    static QHash<QString, bool> known;
    return remembered(known, family, [](const QString& name) {
        const QStringList styles = QFontDatabase::styles(name);
        return std::any_of(styles.begin(), styles.end(), [&](const QString& style) {
            return QFontDatabase::weight(name, style) >= QFont::DemiBold && !QFontDatabase::italic(name, style);
        });
    });
}

}  // namespace

QStringList facesFor(const FontDesign& design) {
    const QString face = toDisplay(design.face);
    QStringList faces;
    if (isInstalledOrAliased(face)) faces.append(face);
    for (const QString& candidate : standInsFor(face)) {
        if (isInstalled(candidate) && !faces.contains(candidate)) faces.append(candidate);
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
