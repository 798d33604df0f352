// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace job {

// Finds entries by name among up to a set number of them, as a volume finds them: with ASCII
// letters folded where its lookups ignore case. The names stay with their owner, which tells
// an entry's name when asked; the index keeps only a hash and an entry number per name, in one
// array (open addressing, linear probing), so that a million names take 16 MB and a lookup reads
// neighbouring slots and then the one name that matches.
class NameIndex {
public:
    using Entry = std::uint32_t;
    static constexpr Entry NoEntry = UINT32_MAX;
    // The name the entry has now. Asked only while comparing: the view may be of a buffer that
    // the next question reuses.
    using NameOf = std::function<std::string_view(Entry)>;

    NameIndex(std::size_t mostEntries, bool ignoresCase, NameOf nameOf);

    Entry find(std::string_view name) const;
    // Adds the entry under its name, unless an entry of that name is there already: gives the
    // entry that holds the name.
    Entry insert(Entry entry, std::string_view name);
    // Takes the entry out; any name that finds it will do.
    void erase(Entry entry, std::string_view name);

private:
    struct Slot {
        std::uint32_t tag = 0;  // the hash's high half: it picks the home slot and rules out most names
        Entry entry = NoEntry;
    };

    std::uint32_t tagOf(std::string_view name) const;
    bool sameName(std::string_view a, std::string_view b) const;
    std::size_t home(std::uint32_t tag) const { return (static_cast<std::uint64_t>(tag) * slots_.size()) >> 32; }
    std::size_t next(std::size_t at) const { return at + 1 == slots_.size() ? 0 : at + 1; }
    // The slot that holds the name, or the free slot where it would go.
    std::size_t probe(std::string_view name, std::uint32_t tag) const;

    bool ignoresCase_;
    NameOf nameOf_;
    std::vector<Slot> slots_;
    mutable std::string folded_;
};

}  // namespace job
