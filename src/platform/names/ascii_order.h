// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/name_list.h"

namespace platform {

class Collation;

// Keys for orderAsciiNames made one name at a time, as the names come: while a folder is
// still being read.
class AsciiKeys {
public:
    explicit AsciiKeys(const Collation& collation);
    ~AsciiKeys();
    AsciiKeys(AsciiKeys&&) noexcept;
    AsciiKeys& operator=(AsciiKeys&&) noexcept;

    // Room for the keys of this many names of this many bytes in all.
    void reserve(std::size_t names, std::size_t bytes);
    // The key of the name after those added so far. False from the first name that has none:
    // then no more are made, and orderAsciiNames makes its own.
    bool add(std::string_view name);

private:
    friend std::optional<std::vector<std::uint32_t>> orderAsciiNames(const Collation&, const NameList&, AsciiKeys*);
    struct Made;
    const Collation* collation_;
    std::unique_ptr<Made> made_;
};

// The places of the names in the collation's order, where every name is printable ASCII and
// the collation has its ASCII table: by the table's keys, names of equal keys by
// asciiTieLess. Nothing where a name is not such, or the keys would not fit in 4 GiB. Keys
// made ahead for all the names, in their order, are taken as they are.
std::optional<std::vector<std::uint32_t>> orderAsciiNames(const Collation& collation, const NameList& names,
                                                          AsciiKeys* madeAhead = nullptr);

}  // namespace platform
