// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/name_list.h"

namespace platform {

class Collation;

// The order of a folder's names in the lists, which decides which file the numbering numbers
// first: the order the desktop's file manager shows. That is the collation of the user's
// language with numbers by value (IMG_2 before IMG_10; pinyin order for Chinese); names it
// finds equal ("a01" and "a1") by their bytes, so the order is total; names that are not UTF-8
// (from old archives) after the rest, in natural order by bytes. Without a language (the C and
// POSIX locales) natural order by bytes throughout.
class NameOrder {
public:
    // Natural order by bytes.
    NameOrder() = default;
    // The order of a locale named as in LC_ALL ("zh_CN.UTF-8"); by bytes for "", C, C.UTF-8
    // and POSIX, and where ICU opens no collation for it.
    static NameOrder forLocale(std::string_view locale);
    // The user's: of LC_ALL, else LC_COLLATE, else LANG (the first set and not empty), as
    // desktop file managers take it.
    static NameOrder fromEnvironment();
    // fromEnvironment(), read once.
    static const NameOrder& ofUser();

    bool collates() const { return collation_ != nullptr; }
    void sort(NameList& names) const;
    void sort(std::vector<std::string>& names) const;
    bool less(std::string_view left, std::string_view right) const;

private:
    std::shared_ptr<const Collation> collation_;
};

// In the user's order.
void sortNaturally(NameList& names);
void sortNaturally(std::vector<std::string>& names);
bool naturalLess(std::string_view left, std::string_view right);

}  // namespace platform
