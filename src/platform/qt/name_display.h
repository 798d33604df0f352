// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QString>
#include <string_view>

namespace platform::qt {

// How a file or folder name is shown, so that two different names never look the same and
// nothing in a name is hidden:
// - undecodable bytes and control characters as \xHH, the byte they are;
// - bidi and other format characters, spaces other than the plain one, invisible fillers and
//   unassigned code points as \uXXXX (\UXXXXXXXX beyond the first plane);
// - a combining mark that would merge with the character before it into one precomposed
//   character as \uXXXX, so that decomposed and precomposed spellings differ;
// - plain spaces at either end, at the end of the base name (before the last dot) or next to
//   another space as \x20;
// - a letter from another script inside a word, that would pass for a letter of the word's own
//   (Cyrillic "а" in "аpple"), as \uXXXX: see foreignLetters;
// - a backslash as \\, so that no name can spell an escape of another;
// - a name that is not UTF-8 but reads as GB18030 (GBK from older archives) decoded, behind
//   the mark \GBK: that no UTF-8 name shows.
// Display only: the bytes stay as they are.
QString shownName(std::string_view bytes);

}  // namespace platform::qt
