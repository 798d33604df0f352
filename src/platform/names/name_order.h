// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/name_list.h"

namespace platform {

class AsciiKeys;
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
    friend class OrderedReading;
    void sort(NameList& names, AsciiKeys* keysMadeAhead) const;

    std::shared_ptr<const Collation> collation_;
};

// The names of a folder as it is read, in the order at the end. Where the order takes ASCII
// names by its table, a thread of its own makes their keys meanwhile, on another core than
// the reading, which is busy in the kernel.
class OrderedReading {
public:
    explicit OrderedReading(const NameOrder& order);
    ~OrderedReading();
    OrderedReading(const OrderedReading&) = delete;
    OrderedReading& operator=(const OrderedReading&) = delete;

    // Room for the names made at once from the size the volume gives the folder: on local
    // disks about the bytes of its entries, names and headers (ext4, XFS, btrfs), or twenty
    // bytes an entry (tmpfs). A large folder's names are then not copied each time their room
    // grows; room they do not take is never touched. Capped, as a network volume may give
    // any size.
    void reserveForFolder(std::int64_t folderSize);
    void add(std::string_view name);
    // Every name added, in the order.
    NameList finish();

private:
    struct Keys;
    void handOver();

    const NameOrder& order_;
    // The names not yet handed to the thread that makes keys; all of them where there is none.
    NameList batch_;
    std::unique_ptr<Keys> keys_;
    bool makesKeys_ = false;
    std::size_t roomHint_ = 0;
};

// In the user's order.
void sortNaturally(NameList& names);
void sortNaturally(std::vector<std::string>& names);
bool naturalLess(std::string_view left, std::string_view right);

}  // namespace platform
