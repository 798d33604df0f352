// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/names/mixed_scripts.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <array>
#include <bitset>

namespace platform {
namespace {

using ScriptSet = std::bitset<256>;
#ifndef U_HIDE_DEPRECATED_API
static_assert(USCRIPT_CODE_LIMIT <= 256, "a script code past the set");
#endif

bool isLetterOrMark(char32_t code) {
    if (code < 0x80) return (code | 0x20) >= U'a' && (code | 0x20) <= U'z';
    return (U_GET_GC_MASK(static_cast<UChar32>(code)) & (U_GC_L_MASK | U_GC_M_MASK)) != 0;
}

bool isAscii(char32_t code) { return code < 0x80; }

// Unicode's augmented script set of a character: its script extensions, with Han also counted
// as Chinese, Japanese and Korean writing, kana as Japanese, Hangul as Korean and Bopomofo as
// Chinese. Empty for a character of every script (Common or Inherited), which fits any word.
ScriptSet augmentedScripts(char32_t code) {
    ScriptSet set;
    if (isAscii(code)) {  // only letters: other ASCII ends words
        set.set(USCRIPT_LATIN);
        return set;
    }
    std::array<UScriptCode, 32> scripts{};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t count = uscript_getScriptExtensions(static_cast<UChar32>(code), scripts.data(),
                                                      static_cast<int32_t>(scripts.size()), &status);
    if (U_FAILURE(status)) return set;  // no character is of that many scripts
    for (int32_t i = 0; i < count; ++i) {
        const UScriptCode script = scripts[static_cast<std::size_t>(i)];
        if (script == USCRIPT_COMMON || script == USCRIPT_INHERITED) return {};
        if (script >= 0 && static_cast<std::size_t>(script) < set.size()) set.set(static_cast<std::size_t>(script));
    }
    if (set.test(USCRIPT_HAN)) {
        set.set(USCRIPT_HAN_WITH_BOPOMOFO);
        set.set(USCRIPT_JAPANESE);
        set.set(USCRIPT_KOREAN);
    }
    if (set.test(USCRIPT_HIRAGANA) || set.test(USCRIPT_KATAKANA)) set.set(USCRIPT_JAPANESE);
    if (set.test(USCRIPT_HANGUL)) set.set(USCRIPT_KOREAN);
    if (set.test(USCRIPT_BOPOMOFO)) set.set(USCRIPT_HAN_WITH_BOPOMOFO);
    return set;
}

bool isEastAsian(const ScriptSet& set) {
    return set.test(USCRIPT_HAN_WITH_BOPOMOFO) || set.test(USCRIPT_JAPANESE) || set.test(USCRIPT_KOREAN);
}

// The script that most letters of a mixed word belong to; on a tie, the one met first.
std::size_t mainScript(const std::vector<ScriptSet>& letters) {
    constexpr std::size_t Scripts = ScriptSet().size();
    std::array<std::size_t, Scripts> count{};
    std::array<std::size_t, Scripts> first{};
    for (std::size_t letter = 0; letter < letters.size(); ++letter) {
        for (std::size_t script = 0; script < Scripts; ++script) {
            if (letters[letter].test(script) && count[script]++ == 0) first[script] = letter;
        }
    }
    std::size_t best = 0;
    for (std::size_t script = 1; script < Scripts; ++script) {
        if (count[script] > count[best] || (count[script] == count[best] && first[script] < first[best])) best = script;
    }
    return best;
}

// The letters of the word [begin, end) outside its main script; only for a word that mixes.
void addForeignLetters(std::u32string_view name, std::size_t begin, std::size_t end,
                       std::vector<std::size_t>& foreign) {
    std::vector<ScriptSet> letters;
    std::vector<std::size_t> positions;
    for (std::size_t at = begin; at < end; ++at) {
        const ScriptSet set = augmentedScripts(name[at]);
        if (set.none()) continue;
        letters.push_back(set);
        positions.push_back(at);
    }
    const std::size_t main = mainScript(letters);
    for (std::size_t i = 0; i < letters.size(); ++i) {
        if (!letters[i].test(main)) foreign.push_back(positions[i]);
    }
}

}  // namespace

std::vector<std::size_t> foreignLetters(std::u32string_view name) {
    std::vector<std::size_t> foreign;
    if (std::all_of(name.begin(), name.end(), isAscii)) return foreign;
    enum class Writing { Unknown, EastAsian, Other };
    std::size_t begin = 0;
    Writing word = Writing::Unknown;
    ScriptSet shared;  // the scripts that every letter of the word so far belongs to
    shared.set();
    const auto endWord = [&](std::size_t end) {
        if (shared.none()) addForeignLetters(name, begin, end, foreign);
        shared.set();
    };
    for (std::size_t at = 0; at < name.size(); ++at) {
        const char32_t code = name[at];
        if (!isLetterOrMark(code)) {
            endWord(at);
            begin = at + 1;
            word = Writing::Unknown;
            continue;
        }
        const ScriptSet set = augmentedScripts(code);
        if (set.none()) continue;  // a letter or mark of every script fits any word
        // Marks stay with their letter's word, whatever their script.
        const bool isMark = (U_GET_GC_MASK(static_cast<UChar32>(code)) & U_GC_M_MASK) != 0;
        const Writing writing = isMark ? word : isEastAsian(set) ? Writing::EastAsian : Writing::Other;
        if (word != Writing::Unknown && writing != word) {
            endWord(at);
            begin = at;
        }
        word = writing;
        shared &= set;
    }
    endWord(name.size());
    return foreign;
}

}  // namespace platform
