// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/directory_scan.h"

#include <utility>

namespace job {

Text buildScanPattern(const Text& directory, const Text& fileTypePattern) {
    Text pattern;
    pattern.reserve(directory.size() + 1 + fileTypePattern.size());
    pattern += directory;
    pattern += platform::PathSeparator;
    pattern += fileTypePattern;
    return pattern;
}

platform::FolderId scanDirectory(platform::FileSystem& fileSystem, const Text& directory, const Text& fileTypePattern,
                                 NameList& fileList) {
    // A file-type pattern names files of this one directory: with a separator in it, the
    // find would list another folder whose names the import would pair with this one.
    if (fileTypePattern.find(platform::PathSeparator) != Text::npos) return {};
    platform::FindState find;
    const Text name = fileSystem.findFirst(buildScanPattern(directory, fileTypePattern), find);
    const platform::FolderId listed = find ? find->folder() : platform::FolderId{};
    if (!name.empty()) {
        // All in one piece: a folder of a million names is handed over at once, not name by name.
        NameList names = fileSystem.findLastAndRest(find, name);
        if (fileList.empty()) {
            fileList = std::move(names);
        } else {
            fileList.append(names);
        }
    }
    fileSystem.findClose(find);
    return listed;
}

}  // namespace job
