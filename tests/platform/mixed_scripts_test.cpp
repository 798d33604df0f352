// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// The letters that a word borrows from another script, so that a name can pass for another.
#include "platform/names/mixed_scripts.h"

#include <gtest/gtest.h>
#include <unicode/uspoof.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/utf8.h"

namespace platform {
namespace {

// Checks which letters of a name count as borrowed from another script. Names written as UTF-8 are
// turned into code points here, foreignLetters answers with positions among those code points, and
// marked puts brackets around them so that results can be compared as text. One test compares
// chosen names with expected markings; the other builds every three-character word from two sets
// and asks ICU's spoof checker for a second opinion. Bytes that are not UTF-8 are reported as a
// test failure and end the conversion, since a length of zero would never move the loop on.
std::u32string codePoints(std::string_view utf8) {
    std::u32string result;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = utf8SequenceAt(utf8, at);
        if (length == 0) {
            ADD_FAILURE() << "not UTF-8: " << utf8;
            break;
        }
        result.push_back(utf8CodePointAt(utf8, at, length));
        at += length;
    }
    return result;
}

std::string utf8Of(std::u32string_view text) {
    std::string result;
    for (const char32_t code : text) {
        char buffer[U8_MAX_LENGTH];
        std::size_t length = 0;
        // The macro writes the bytes and advances length without checking the bounds;
        // U8_MAX_LENGTH is room enough for any one code point. Cyrillic а, U+0430, takes two
        // bytes.
        U8_APPEND_UNSAFE(buffer, length, static_cast<UChar32>(code));
        result.append(buffer, length);
    }
    return result;
}

// The name with each foreign letter in brackets.
std::string marked(const char* name) {
    const std::u32string text = codePoints(name);
    const std::vector<std::size_t> foreign = foreignLetters(text);
    std::string result;
    std::size_t next = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Walks both lists in step, which relies on ascending positions: the borrowed letters of
        // "pаypаl.com" stand at 1 and 4.
        const bool isForeign = next < foreign.size() && foreign[next] == at;
        if (isForeign) ++next;
        const std::string letter = utf8Of(text.substr(at, 1));
        result += isForeign ? "[" + letter + "]" : letter;
    }
    // A position that is out of order or past the end never matches, so next stops short. With 2
    // before 1, for example, next would end at 1 instead of 2.
    EXPECT_EQ(next, foreign.size()) << name << ": positions out of order or out of range";
    return result;
}

TEST(MixedScripts, MarksTheLettersThatAWordBorrows) {
    struct Case {
        const char* behaviour;
        const char* name;
        const char* marked;
    };
    // Within a word the script with more letters wins: "Kиїв" has one Latin letter against three
    // Cyrillic ones, so the K is marked. On a tie the script met first wins. Digits, dots, hyphens
    // and underscores end a word; without that, "abc1абв" would be a tie of three to three and
    // have its Cyrillic half marked. Latin beside Chinese passes, as does Han with kana, with
    // Hangul or with Bopomofo, but kana and Hangul together do not.
    const Case cases[] = {
        {"a Cyrillic a among Latin letters", "аpple.txt", "[а]pple.txt"},
        {"a Cyrillic er among Latin letters", "рhoto.txt", "[р]hoto.txt"},
        {"several in one word", "pаypаl.com", "p[а]yp[а]l.com"},
        {"a Latin o in a Cyrillic word", "прoект.doc", "пр[o]ект.doc"},
        {"a Greek omicron in a Latin word", "micrοsoft", "micr[ο]soft"},
        {"an Armenian oh in a Latin word", "gօogle", "g[օ]ogle"},
        {"a Cherokee letter in a Latin word", "Ꭺpple", "[Ꭺ]pple"},
        {"a tie goes to the script met first", "abвг", "ab[в][г]"},
        {"the same tie the other way", "вгab", "вг[a][b]"},
        {"each word on its own", "аpple_рhoto-a.txt", "[а]pple_[р]hoto-a.txt"},
        {"a mixed extension", "report.tхt", "report.t[х]t"},
        {"a Cyrillic word beside a Latin one", "Москва-moscow.jpg", "Москва-moscow.jpg"},
        {"digits end a word", "abc1абв.jpg", "abc1абв.jpg"},
        {"Latin with accents", "Crème brûlée, naïve Ærøskøbing.jpg", "Crème brûlée, naïve Ærøskøbing.jpg"},
        {"a decomposed accent belongs to its letter", "cafe\u0301.jpg", "cafe\u0301.jpg"},
        {"German", "Straße Überfall.txt", "Straße Überfall.txt"},
        {"Cyrillic", "Фотографии отпуска.jpg", "Фотографии отпуска.jpg"},
        {"Ukrainian with its own i", "Київ.jpg", "Київ.jpg"},
        {"Ukrainian with a Latin i", "Kиїв.jpg", "[K]иїв.jpg"},
        {"Greek", "Ελληνικά αρχεία.txt", "Ελληνικά αρχεία.txt"},
        {"Chinese", "旅行照片 2024.jpg", "旅行照片 2024.jpg"},
        {"Chinese beside Latin letters in one run", "QQ截图20240101.png", "QQ截图20240101.png"},
        {"Japanese Han with kana", "写真のフォルダー.jpg", "写真のフォルダー.jpg"},
        {"Japanese with a prolonged sound mark", "コーヒー", "コーヒー"},
        {"Korean Han with Hangul", "韓國사진.jpg", "韓國사진.jpg"},
        {"Chinese with Bopomofo", "注音ㄅㄆㄇ", "注音ㄅㄆㄇ"},
        {"kana and Hangul do not mix", "カメラ사", "カメラ[사]"},
        {"a Cyrillic letter beside Chinese, the Latin word still mixed", "аpple照片", "[а]pple照片"},
        {"Arabic", "صورة.jpg", "صورة.jpg"},
        {"Hebrew in a Latin word", "abcא", "abc[א]"},
        {"emoji and symbols are no letters", "😀а😀b", "😀а😀b"},
        {"ASCII alone", "IMG_0001 (2).jpg", "IMG_0001 (2).jpg"},
        {"the empty name", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(marked(c.name), c.marked) << c.behaviour;
    }
}

// A word of letters of one kind of writing (East Asian or not) has foreign letters exactly
// where ICU's checker finds no script that all of its letters share.
TEST(MixedScripts, AgreesWithIcusCheckerOnWhichWordsMixScripts) {
    UErrorCode status = U_ZERO_ERROR;
    USpoofChecker* checker = uspoof_open(&status);
    uspoof_setChecks(checker, USPOOF_RESTRICTION_LEVEL, &status);
    uspoof_setRestrictionLevel(checker, USPOOF_SINGLE_SCRIPT_RESTRICTIVE);
    // ICU calls do nothing once the status holds an error, so one look covers both opening the
    // checker and choosing its checks.
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    const auto mixesScripts = [&](const std::u32string& word) {
        std::u16string utf16;
        for (const char32_t code : word) {
            UChar buffer[U16_MAX_LENGTH];
            int32_t length = 0;
            // A code point above U+FFFF becomes two UTF-16 units, so the length has to come from
            // the macro.
            U16_APPEND_UNSAFE(buffer, length, static_cast<UChar32>(code));
            utf16.append(buffer, buffer + length);
        }
        UErrorCode checked = U_ZERO_ERROR;
        const int32_t result = uspoof_check2(checker, utf16.data(), static_cast<int32_t>(utf16.size()), nullptr, &checked);
        EXPECT_TRUE(U_SUCCESS(checked));
        // The checker answers with one bit for each check that failed, and zero when the text
        // passed.
        return (result & USPOOF_RESTRICTION_LEVEL) != 0;
    };
    // Letters of many scripts; marks of several Indic scripts, of Cyrillic, and of any script.
    const std::u32string others = U"aéАаоΑοօᎪאصकกა\u0951\u0483\u0301";
    // Kept apart from the other letters because the two sides differ on words that join them:
    // foreignLetters accepts Latin beside Chinese, as in "QQ截图", which ICU at this level reports
    // as mixed.
    const std::u32string eastAsian = U"写の카ㄅー々\u3099";
    for (const std::u32string& letters : {others, eastAsian}) {
        for (const char32_t first : letters) {
            for (const char32_t second : letters) {
                // Three places with repeats allowed cover words of one letter, two against one,
                // three different ones, and a combining mark with no letter before it.
                for (const char32_t third : letters) {
                    const std::u32string word{first, second, third};
                    // Only whether a word is mixed can be compared, because ICU's answer does not
                    // say which letter is the borrowed one.
                    EXPECT_EQ(!foreignLetters(word).empty(), mixesScripts(word)) << utf8Of(word);
                }
            }
        }
    }
    uspoof_close(checker);
}

}  // namespace
}  // namespace platform
