// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "support/temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "support/entries.h"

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

std::vector<std::string> TempFolder::names() const { return entryNames(path_); }

std::map<std::string, std::string> TempFolder::files() const {
    std::map<std::string, std::string> result;
    for (const std::string& name : names()) {
        if (auto content = contentOf(pathOf(name))) result[name] = std::move(*content);
    }
    return result;
}

}  // namespace test_support
