// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/name_list.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace platform {

// Keeps many names as one run of bytes plus a table of where each ends, and changes both together.
// Name i runs from the end before it (0 for the first) to its own end, so "ab" and "c" are stored
// as "abc" with ends 2 and 3. The last end must equal the byte count, as every operation here
// relies on it. Ends are 32-bit, so the functions that append check the total before they change
// anything and throw std::length_error beyond it.
NameList::NameList(std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) push_back(name);
}

NameList::NameList(const std::vector<std::string>& names) {
    // Summing the lengths first lets the bytes and the ends each be allocated once.
    std::size_t bytes = 0;
    for (const std::string& name : names) bytes += name.size();
    reserve(names.size(), bytes);
    for (const std::string& name : names) push_back(name);
}

void NameList::push_back(std::string_view name) {
    if (bytes_.size() + name.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("a list of names over 4 GiB");
    }
    bytes_.append(name);
    ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
}

void NameList::append(const NameList& names) {
    if (bytes_.size() + names.bytes_.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("a list of names over 4 GiB");
    }
    // Taken before the bytes grow: ends 2 and 3 appended to a list of 5 bytes become 7 and 8.
    const auto base = static_cast<std::uint32_t>(bytes_.size());
    bytes_ += names.bytes_;
    // Grown as push_back grows it: lists appended one after another are copied a few times
    // in all, not once each.
    const std::size_t needed = ends_.size() + names.ends_.size();
    if (needed > ends_.capacity()) ends_.reserve(std::max(needed, 2 * ends_.capacity()));
    for (const std::uint32_t end : names.ends_) ends_.push_back(base + end);
}

// Their lengths first, so that the bytes are copied in one pass into room made at once.
void NameList::appendPlaces(const NameList& from, const std::uint32_t* places, std::size_t count) {
    // Places count from 0 and must be below from.size(); nothing here checks them. The first name
    // has no end before it, so it begins at 0.
    const auto beginOf = [&from](std::uint32_t place) { return place == 0 ? 0 : from.ends_[place - 1]; };
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < count; ++i) bytes += from.ends_[places[i]] - beginOf(places[i]);
    if (bytes_.size() + bytes > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("a list of names over 4 GiB");
    }
    std::size_t end = bytes_.size();
    bytes_.resize(end + bytes);
    const std::size_t first = ends_.size();
    ends_.resize(first + count);
    // The names lie in memory in another order: asking for the name some places ahead lets
    // the memory fetch several at once.
    constexpr std::size_t FetchAhead = 16;
    for (std::size_t i = 0; i < count; ++i) {
        // The bound keeps the look ahead inside places; the last names are copied without a
        // prefetch.
        if (i + FetchAhead < count) __builtin_prefetch(from.bytes_.data() + beginOf(places[i + FetchAhead]));
        const std::uint32_t begin = beginOf(places[i]), length = from.ends_[places[i]] - begin;
        std::memcpy(bytes_.data() + end, from.bytes_.data() + begin, length);
        end += length;
        ends_[first + i] = static_cast<std::uint32_t>(end);
    }
}

void NameList::removeFirst(std::size_t count) {
    if (count == 0) return;
    // From here on count is below size(), so at least one name stays.
    if (count >= size()) {
        clear();
        return;
    }
    // With ends 2, 3, 6 and a count of 2, 3 bytes go and the remaining end 6 becomes 3.
    const std::uint32_t removed = ends_[count - 1];
    bytes_.erase(0, removed);
    ends_.erase(ends_.begin(), ends_.begin() + static_cast<std::ptrdiff_t>(count));
    for (std::uint32_t& end : ends_) end -= removed;
}

void NameList::reserve(std::size_t names, std::size_t bytes) {
    ends_.reserve(names);
    bytes_.reserve(bytes);
}

void NameList::resize(std::size_t names) {
    if (names <= size()) {
        ends_.resize(names);
        // The ends are cut first, so that the last one left tells how many bytes to keep.
        bytes_.resize(names == 0 ? 0 : ends_.back());
        return;
    }
    // Each added name ends where the bytes already end, which makes it empty.
    ends_.resize(names, static_cast<std::uint32_t>(bytes_.size()));
}

// The index must be below size().
void NameList::replace(std::size_t index, std::string_view name) {
    const std::uint32_t begin = index == 0 ? 0 : ends_[index - 1];
    const std::size_t oldLength = ends_[index] - begin;
    bytes_.replace(begin, oldLength, name);
    // Signed, as a shorter name moves later ends back: with ends 2, 3, 6, putting "x" for the
    // first name shifts by -1 and gives 1, 2, 5.
    const auto shift = static_cast<std::int64_t>(name.size()) - static_cast<std::int64_t>(oldLength);
    for (std::size_t at = index; at < ends_.size(); ++at) {
        ends_[at] = static_cast<std::uint32_t>(static_cast<std::int64_t>(ends_[at]) + shift);
    }
}

void NameList::clear() {
    bytes_.clear();
    ends_.clear();
}

void NameList::shrinkToFit() {
    bytes_.shrink_to_fit();
    ends_.shrink_to_fit();
}

// Copies each name into a string of its own, so the result outlives the list.
std::vector<std::string> toTexts(const NameList& names) { return {names.begin(), names.end()}; }

}  // namespace platform
