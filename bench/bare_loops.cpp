// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "bare_loops.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "bench_support.h"

namespace bench {

// Builds the name lists and files the benchmark works on, and does the engine's work with direct
// system calls and standard containers for comparison. Lists keep their order when turned into
// paths, and the rename loops pair old and new paths by index, so the new list must be at least as
// long as the old. A failed rename is remembered and thrown once the clock has stopped, while
// createFiles reports through require, so a run gone wrong ends in an exception instead of a
// figure.
void require(bool condition, const char* what) {
    if (!condition) throw std::runtime_error(what);
}

// The four-zero run loses a zero at rows 10, 100, 1000 and 10000.
Names numberedNames(const std::string& prefix, std::size_t count) {
    Names names;
    names.reserve(count);
    // Together with one digit, four zeros make five places: row 9 gives 00009, row 10 drops to
    // three zeros for 00010, and row 100000 has none left and grows to six digits.
    std::size_t zeros = 4;
    for (std::size_t row = 1; row <= count; ++row) {
        if ((row == 10 || row == 100 || row == 1000 || row == 10000) && zeros > 0) --zeros;
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, row).ptr;
        std::string& name = names.emplace_back();
        name.reserve(prefix.size() + zeros + static_cast<std::size_t>(end - digits));
        name += prefix;
        name.append(zeros, '0');
        name.append(digits, end);
    }
    return names;
}

// Takes the list by value, so a temporary from numberedNames is moved in and extended in place
// instead of being copied.
Names withExtension(Names names) {
    for (std::string& name : names) name += ".jpg";
    return names;
}

namespace {

// Each name made of two words of the list and a number: no two alike.
Names wordNames(const std::vector<std::string>& words, const std::string& between, std::size_t count) {
    Names names;
    names.reserve(count);
    const std::size_t n = words.size();
    for (std::size_t row = 0; row < count; ++row) {
        // The row is split like a number in base n. With 16 words, row 273 takes word 1, then word
        // 17 % 16 = 1, then the number 273 / 256 = 1: "Family-Family1.jpg" in the ASCII list.
        names.push_back(words[row % n] + between + words[row / n % n] + std::to_string(row / (n * n)) + ".jpg");
    }
    return names;
}

}  // namespace

Names asciiNames(std::size_t count) {
    return wordNames({"beach", "Family", "party-night", "IMG", "scan_page", "Holiday 2024", "a.b", "Zoo", "x~y",
                      "cat(1)", "Dog", "sunset", "DSC", "notes", "Trip", "z"},
                     "-", count);
}

Names chineseNames(std::size_t count) {
    return wordNames({"阿里", "北京", "长城", "春节", "广州", "上海", "照片", "中国", "家庭", "旅行", "生日", "毕业",
                      "婚礼", "风景", "海边", "聚会"},
                     "", count);
}

Names pathsIn(const std::string& directory, const Names& names) {
    Names paths;
    paths.reserve(names.size());
    for (const std::string& name : names) paths.push_back(directory + '/' + name);
    return paths;
}

void createFiles(const Names& paths) {
    for (const std::string& path : paths) {
        // O_EXCL makes a name that already exists fail, so a duplicate in the list cannot quietly
        // leave fewer files than names.
        const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        require(fd >= 0, "cannot create a file in the temporary folder");
        ::close(fd);
    }
}

double bareRenames(const Names& oldPaths, const Names& newPaths) {
    int firstError = 0;
    const double seconds = timeOnce([&] {
        for (std::size_t i = 0; i < oldPaths.size(); ++i) {
            if (::renameat2(AT_FDCWD, oldPaths[i].c_str(), AT_FDCWD, newPaths[i].c_str(), RENAME_NOREPLACE) != 0 &&
                firstError == 0) {
                // errno is copied at once because a later call may overwrite it; the loop goes on,
                // and only the first error is kept.
                firstError = errno;
            }
        }
    });
    // The temporary folder's file system must take RENAME_NOREPLACE, or the two sides differ.
    if (firstError != 0) throw std::system_error(firstError, std::generic_category(), "renameat2 in the bare loop");
    return seconds;
}

double barePlainRenames(const Names& oldPaths, const Names& newPaths) {
    int firstError = 0;
    const double seconds = timeOnce([&] {
        for (std::size_t i = 0; i < oldPaths.size(); ++i) {
            // Unlike the loop above, this replaces an existing target without an error, so a name
            // clash would not show here.
            if (::rename(oldPaths[i].c_str(), newPaths[i].c_str()) != 0 && firstError == 0) firstError = errno;
        }
    });
    if (firstError != 0) throw std::system_error(firstError, std::generic_category(), "rename in the bare loop");
    return seconds;
}

Names bareListing(const std::string& directory) {
    Names listed;
    DIR* listing = ::opendir(directory.c_str());
    // A folder that cannot be opened gives an empty list; callers notice by comparing the count
    // with the number of files they expect.
    if (!listing) return listed;
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            listed.emplace_back(entry->d_name);
        }
    }
    ::closedir(listing);
    return listed;
}

// The flags are read by the index of the listed name, so chosen needs at least as many entries as
// listed.
Names bareChosenNames(const Names& listed, const std::vector<bool>& chosen) {
    Names names;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (chosen[i]) names.push_back(listed[i]);
    }
    return names;
}

std::vector<std::size_t> bareSelectAll(std::size_t items) {
    std::vector<std::size_t> indices(items);
    std::iota(indices.begin(), indices.end(), std::size_t{0});
    return indices;
}

}  // namespace bench
