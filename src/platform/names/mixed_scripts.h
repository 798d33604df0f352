// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform {

// The letters that a word of a name borrows from another script, so that it can pass for
// another name (Cyrillic "а" in "аpple" looks like Latin "a"), as positions in `name`, in order.
// A word is a run of letters and their marks: digits, punctuation, spaces and symbols end it,
// and so does a change between Chinese, Japanese or Korean letters and those of other scripts,
// which no reader mistakes for each other ("QQ截图" stays as it is). A word of one script by
// ICU's resolved script sets (Japanese Han with kana, Korean Han with Hangul included) has none;
// in a word that mixes scripts, they are the letters outside the script that most of its letters
// share (on a tie, the one met first).
std::vector<std::size_t> foreignLetters(std::u32string_view name);

}  // namespace platform
