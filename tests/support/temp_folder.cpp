// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "support/temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "support/entries.h"

namespace test_support {

namespace {

// The temporary directory that the environment gives (TMPDIR), else /tmp.
std::string systemTemporaryDirectory() { return std::filesystem::temp_directory_path().string(); }

// Gives, for example, "cannot write in /dev/shm: Permission denied" for EACCES. The caller hands
// over the errno value of the call that failed.
std::string failure(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
}

// Appends one reason ending in "; " when it refuses a folder; folderOnItsOwnVolume relies on that
// ending.
bool onItsOwnVolume(const std::string& path, std::string& whyNot) {
    struct stat folder {}, root {};
    if (::stat(path.c_str(), &folder) != 0) {
        whyNot += failure("cannot look at", path, errno) + "; ";
        return false;
    }
    // Equal device numbers mean the same volume. If "/" itself cannot be looked at, this test
    // refuses nothing.
    if (::stat("/", &root) == 0 && folder.st_dev == root.st_dev) {
        whyNot += path + " is on the root's volume; ";
        return false;
    }
    // Making entries in a directory takes the search permission as well as the write permission.
    if (::access(path.c_str(), W_OK | X_OK) != 0) {
        whyNot += failure("cannot write in", path, errno) + "; ";
        return false;
    }
    return true;
}

}  // namespace

std::string folderOnItsOwnVolume(std::string& whyNot) {
    whyNot.clear();
    for (const std::string& candidate : {std::string("/dev/shm"), systemTemporaryDirectory()}) {
        // whyNot may still hold the reason against an earlier candidate here, so the returned path
        // tells success, not an empty whyNot.
        if (onItsOwnVolume(candidate, whyNot)) return candidate;
    }
    // Both candidates were refused by now, so the text ends in "; " and cutting two characters
    // cannot underflow.
    whyNot = "no writable folder on a volume of its own: " + whyNot.substr(0, whyNot.size() - 2);
    return {};
}

TempFolder::TempFolder() : TempFolder(systemTemporaryDirectory(), "quorvel-test-") {}

TempFolder::TempFolder(const std::string& parent, const std::string& prefix) {
    std::string pattern = parent + "/" + prefix + "XXXXXX";
    // mkdtemp replaces the six X's in the string's own buffer, so pattern holds the real path
    // afterwards. The folder is created by the same call, open to its owner only.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error(failure("cannot make the temporary folder", pattern, errno));
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of a destructor. Symbolic
    // links are removed themselves, not what they point to.
    std::filesystem::remove_all(path_, ignored);
}

void TempFolder::writeFile(const std::string& name, const std::string& content) {
    std::ofstream out(pathOf(name), std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(failure("cannot write", pathOf(name), errno));
    out << content;
}

void TempFolder::makeDirectory(const std::string& name) {
    // Makes one level only: the parent must exist, and a name already taken is an error.
    if (::mkdir(pathOf(name).c_str(), 0755) != 0) throw std::runtime_error(failure("cannot make", pathOf(name), errno));
}

bool TempFolder::exists(const std::string& name) const {
    struct stat info {};
    // lstat does not follow links, so a symbolic link whose target is gone still exists here.
    return ::lstat(pathOf(name).c_str(), &info) == 0;
}

std::vector<std::string> TempFolder::names() const { return entryNames(path_); }

std::map<std::string, std::string> TempFolder::files() const {
    std::map<std::string, std::string> result;
    for (const std::string& name : names()) {
        // Names for which contentOf gives nothing are left out, so the result can be shorter than
        // names().
        if (auto content = contentOf(pathOf(name))) result[name] = std::move(*content);
    }
    return result;
}

}  // namespace test_support
