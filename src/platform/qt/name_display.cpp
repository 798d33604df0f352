// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/name_display.h"

#include <QList>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/names/mixed_scripts.h"
#include "platform/qt/text_conversion.h"
#include "platform/utf8.h"

namespace platform::qt {
namespace {

// One shown unit of a name: a character, or a byte that starts no well-formed UTF-8 sequence.
struct Unit {
    char32_t code = 0;
    bool rawByte = false;
};

std::vector<Unit> utf8Units(std::string_view bytes, bool& wellFormed) {
    std::vector<Unit> units;
    units.reserve(bytes.size());
    wellFormed = true;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = utf8SequenceAt(bytes, at);
        if (length == 0) {
            wellFormed = false;
            units.push_back({static_cast<unsigned char>(bytes[at]), true});
            ++at;
        } else {
            units.push_back({utf8CodePointAt(bytes, at, length), false});
            at += length;
        }
    }
    return units;
}

// The letters shown as escapes because their word mixes scripts, or nothing where there are
// none; an undecodable byte ends a word.
std::vector<bool> foreignIn(const std::vector<Unit>& units) {
    if (std::all_of(units.begin(), units.end(), [](Unit unit) { return unit.code < 0x80; })) return {};
    std::u32string characters;
    characters.reserve(units.size());
    for (const Unit unit : units) characters.push_back(unit.rawByte ? U'\uFFFD' : unit.code);
    std::vector<bool> foreign(units.size(), false);
    for (const std::size_t at : foreignLetters(characters)) foreign[at] = true;
    return foreign;
}

// Characters that draw nothing, draw like another, or reorder what surrounds them.
bool drawsUnseen(char32_t code) {
    switch (QChar::category(code)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph: return true;
        case QChar::Separator_Space: return code != U' ';
        default: break;
    }
    // Fillers and selectors that are ignorable by default but not of the categories above.
    return code == 0x034F || code == 0x115F || code == 0x1160 || code == 0x17B4 || code == 0x17B5 ||
           (code >= 0x180B && code <= 0x180F) || code == 0x2800 || code == 0x3164 ||
           (code >= 0xFE00 && code <= 0xFE0F) || code == 0xFFA0 || (code >= 0xE0100 && code <= 0xE01EF);
}

qsizetype codePointCount(const QString& text) { return static_cast<qsizetype>(text.toUcs4().size()); }

void appendHex(QString& shown, const char* prefix, char32_t value, int digits) {
    shown += QLatin1String(prefix);
    shown += QString::number(static_cast<uint>(value), 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

void appendCodePoint(QString& shown, char32_t code) {
    if (code <= 0xFFFF) appendHex(shown, "\\u", code, 4);
    else appendHex(shown, "\\U", code, 8);
}

QString escaped(const std::vector<Unit>& units) {
    QString shown;
    shown.reserve(static_cast<qsizetype>(units.size()));
    QString segment;  // the shown characters since the last one that starts a new cluster
    const std::vector<bool> foreign = foreignIn(units);
    auto isSpace = [&](std::size_t i) { return i < units.size() && !units[i].rawByte && units[i].code == U' '; };
    // Where the extension begins: a space before it ends the base name, as the table shows it.
    std::size_t lastDot = units.size();
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (!units[i].rawByte && units[i].code == U'.') lastDot = i;
    }
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Unit unit = units[i];
        if (unit.rawByte) {
            appendHex(shown, "\\x", unit.code, 2);
            segment.clear();
            continue;
        }
        const char32_t code = unit.code;
        if (code == U'\\') {
            shown += QLatin1String("\\\\");
            segment.clear();
            continue;
        }
        if (code == U' ') {
            const bool edgeOrRun =
                i == 0 || i + 1 == units.size() || i + 1 == lastDot || isSpace(i - 1) || isSpace(i + 1);
            if (edgeOrRun) appendHex(shown, "\\x", code, 2);
            else shown += QLatin1Char(' ');
            segment = QStringLiteral(" ");
            continue;
        }
        if (!foreign.empty() && foreign[i]) {
            appendCodePoint(shown, code);
            segment.clear();
            continue;
        }
        if (code < 0x80 && !drawsUnseen(code)) {
            shown += QLatin1Char(static_cast<char>(code));
            segment = QString(QLatin1Char(static_cast<char>(code)));
            continue;
        }
        if (code < 0x80 || drawsUnseen(code)) {
            if (code < 0x80) appendHex(shown, "\\x", code, 2);
            else appendCodePoint(shown, code);
            segment.clear();
            continue;
        }
        const QString character = QString::fromUcs4(&code, 1);
        // A character that the canonical composition would merge with those before it, or
        // replace by another (such as the Angstrom sign), would look like a different name.
        bool merges = false;
        if (code >= 0x300) {
            if (character.normalized(QString::NormalizationForm_C) != character) {
                merges = true;
            } else if (!segment.isEmpty()) {
                const QString joined = segment + character;
                merges = codePointCount(joined.normalized(QString::NormalizationForm_C)) < codePointCount(joined);
            }
        }
        if (merges) {
            appendCodePoint(shown, code);
            continue;
        }
        shown += character;
        if (QChar::combiningClass(code) == 0) segment = character;
        else segment += character;
    }
    return shown;
}

bool plainAscii(std::string_view bytes) {
    if (bytes.empty()) return true;
    if (bytes.front() == ' ' || bytes.back() == ' ') return false;
    if (const std::size_t dot = bytes.rfind('.'); dot != std::string_view::npos && dot > 0 && bytes[dot - 1] == ' ') {
        return false;
    }
    char previous = 0;
    for (const char byte : bytes) {
        if (byte < ' ' || byte > '~' || byte == '\\' || (byte == ' ' && previous == ' ')) return false;
        previous = byte;
    }
    return true;
}

}  // namespace

QString shownName(std::string_view bytes) {
    if (plainAscii(bytes)) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    bool wellFormed = true;
    const std::vector<Unit> units = utf8Units(bytes, wellFormed);
    if (wellFormed) return escaped(units);
    if (const std::optional<QString> decoded = fromGb18030(bytes)) {
        std::vector<Unit> characters;
        for (const uint code : decoded->toUcs4()) characters.push_back({static_cast<char32_t>(code), false});
        return QStringLiteral("\\GBK:") + escaped(characters);
    }
    return escaped(units);
}

}  // namespace platform::qt
