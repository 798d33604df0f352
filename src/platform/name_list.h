// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Many names, such as every entry of a folder: their bytes one after another in one block,
// and where each ends. A folder of a million names takes about a third of what a list of
// strings would, and is built without an allocation per name.
class NameList {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const NameList* list, std::size_t index) : list_(list), index_(index) {}
        std::string_view operator*() const { return (*list_)[index_]; }
        std::string_view operator[](difference_type offset) const { return *(*this + offset); }
        const_iterator& operator++() { return ++index_, *this; }
        const_iterator operator++(int) { return {list_, index_++}; }
        const_iterator& operator--() { return --index_, *this; }
        const_iterator operator--(int) { return {list_, index_--}; }
        const_iterator& operator+=(difference_type offset) { return index_ += offset, *this; }
        const_iterator& operator-=(difference_type offset) { return index_ -= offset, *this; }
        friend const_iterator operator+(const_iterator at, difference_type offset) { return at += offset; }
        friend const_iterator operator+(difference_type offset, const_iterator at) { return at += offset; }
        friend const_iterator operator-(const_iterator at, difference_type offset) { return at -= offset; }
        friend difference_type operator-(const_iterator a, const_iterator b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.index_ <=> b.index_; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }

    private:
        const NameList* list_ = nullptr;
        std::size_t index_ = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string_view;
    using size_type = std::size_t;

    NameList() = default;
    NameList(std::initializer_list<std::string_view> names);
    // Lists of texts convert as they are, entry for entry.
    NameList(const std::vector<std::string>& names);  // NOLINT(google-explicit-constructor)

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    // Const, so that an assignment to an entry, which could not change it, does not compile.
    const std::string_view operator[](std::size_t index) const {
        const std::uint32_t begin = index == 0 ? 0 : ends_[index - 1];
        return {bytes_.data() + begin, ends_[index] - begin};
    }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    void push_back(std::string_view name);
    void append(const NameList& names);
    // The names at these places of `from`, in this order.
    void appendPlaces(const NameList& from, const std::uint32_t* places, std::size_t count);
    void removeFirst(std::size_t count);
    // Room for this many names of this many bytes in all.
    void reserve(std::size_t names, std::size_t bytes);
    // Fewer names, or more that are empty.
    void resize(std::size_t names);
    // Takes time in proportion to the bytes after the name when its length changes.
    void replace(std::size_t index, std::string_view name);
    void clear();
    // Gives back the room that no name uses.
    void shrinkToFit();
    std::size_t byteCount() const { return bytes_.size(); }

    friend bool operator==(const NameList& a, const NameList& b) { return a.ends_ == b.ends_ && a.bytes_ == b.bytes_; }

private:
    std::string bytes_;
    // Four bytes a name: a folder's names stay far below 4 GiB in all.
    std::vector<std::uint32_t> ends_;
};

std::vector<std::string> toTexts(const NameList& names);

}  // namespace platform
