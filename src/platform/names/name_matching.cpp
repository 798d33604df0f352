// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/names/name_matching.h"

#include <cstddef>

#include "platform/text.h"
#include "platform/utf8.h"

namespace platform {
namespace {

// The length of the character at `at`: one well-formed UTF-8 sequence, or a single byte
// where the name is not valid UTF-8 there.
std::size_t characterLength(std::string_view name, std::size_t at) {
    const std::size_t length = utf8SequenceAt(name, at);
    return length == 0 ? 1 : length;
}

}  // namespace

bool matchesFileType(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return false;
    if (pattern == "*.*") return true;
    // Greedy match that backtracks only to the last star: linear in practice. "?" and the
    // star step over whole characters, so that neither splits one.
    std::size_t p = 0, n = 0;
    std::size_t starAt = std::string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += characterLength(name, n);
        } else if (p < pattern.size() && pattern[p] != '*' && foldedCase(pattern[p]) == foldedCase(name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            resumeAt += characterLength(name, resumeAt);
            n = resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace platform
