// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <map>
#include <string>
#include <vector>

namespace test_support {

// A folder in which a test can make a directory tree of known names alone on its volume: /dev/shm
// when it is a volume other than the root's, else the temporary directory that the environment
// gives (TMPDIR, else /tmp) when that is one; writable either way. Empty when there is none, with
// each candidate's path and what is wrong with it in whyNot.
std::string folderOnItsOwnVolume(std::string& whyNot);

// A real folder under the system's temporary directory, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    // A folder named prefix + six random characters inside parent.
    TempFolder(const std::string& parent, const std::string& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path, without a trailing separator.
    const std::string& path() const { return path_; }
    std::string pathOf(const std::string& name) const { return path_ + "/" + name; }

    // Creates (or overwrites) a file; its content defaults to its name.
    void writeFile(const std::string& name, const std::string& content);
    void writeFile(const std::string& name) { writeFile(name, name); }
    void makeDirectory(const std::string& name);

    bool exists(const std::string& name) const;
    // Every entry name, in byte order.
    std::vector<std::string> names() const;
    // Every regular file's name and content.
    std::map<std::string, std::string> files() const;

private:
    std::string path_;
};

}  // namespace test_support
