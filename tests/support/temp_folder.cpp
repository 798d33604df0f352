// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "support/temp_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace test_support {

namespace {

std::string systemTemporaryDirectory() {
    const char* base = std::getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

}  // namespace

TempFolder::TempFolder() : TempFolder(systemTemporaryDirectory(), "quorvel-test-") {}

TempFolder::TempFolder(const std::string& parent, const std::string& prefix) {
    std::string pattern = parent + "/" + prefix + "XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempFolder::writeFile(const std::string& name, const std::string& content) {
    std::ofstream out(pathOf(name), std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + name);
    out << content;
}

void TempFolder::makeDirectory(const std::string& name) {
    if (::mkdir(pathOf(name).c_str(), 0755) != 0) throw std::runtime_error("cannot make " + name);
}

bool TempFolder::exists(const std::string& name) const {
    struct stat info {};
    return ::lstat(pathOf(name).c_str(), &info) == 0;
}

std::string TempFolder::read(const std::string& name) const {
    std::ifstream in(pathOf(name), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> TempFolder::namesIn(const std::string& directory) {
    std::vector<std::string> result;
    if (DIR* listing = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") result.push_back(name);
        }
        ::closedir(listing);
    }
    std::sort(result.begin(), result.end());
    return result;
}

std::map<std::string, std::string> TempFolder::files() const {
    std::map<std::string, std::string> result;
    for (const std::string& name : names()) {
        struct stat info {};
        if (::lstat(pathOf(name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) result[name] = read(name);
    }
    return result;
}

}  // namespace test_support
