// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/directory_scan.h"

namespace job {

Text buildScanPattern(const Text& directory, const Text& fileTypePattern) {
    Text pattern;
    pattern.reserve(directory.size() + 1 + fileTypePattern.size());
    pattern += directory;
    pattern += platform::PathSeparator;
    pattern += fileTypePattern;
    return pattern;
}

void scanDirectory(platform::FileSystem& fileSystem, const Text& directory, const Text& fileTypePattern,
                   NameList& fileList) {
    // A file-type pattern names files of this one directory: with a separator in it, the
    // find would list another folder whose names the import would pair with this one.
    if (fileTypePattern.find(platform::PathSeparator) != Text::npos) return;
    platform::FindState find;
    Text name = fileSystem.findFirst(buildScanPattern(directory, fileTypePattern), find);
    while (!name.empty()) {
        if (name != "." && name != "..") fileList.push_back(name);
        name = fileSystem.findNext(find);
    }
    fileSystem.findClose(find);
}

}  // namespace job
