// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "job/directory_scan.h"

#include <algorithm>
#include <string_view>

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
    const auto isDotEntry = [](std::string_view name) { return name == "." || name == ".."; };
    platform::FindState find;
    Text name = fileSystem.findFirst(buildScanPattern(directory, fileTypePattern), find);
    const platform::FolderId listed = find ? find->folder() : platform::FolderId{};
    while (isDotEntry(name)) name = fileSystem.findNext(find);
    if (!name.empty()) {
        fileList.push_back(name);
        // The rest in one piece: a folder of a million names is copied at once, not name by name.
        const NameList rest = fileSystem.findRest(find);
        if (std::none_of(rest.begin(), rest.end(), isDotEntry)) {
            fileList.append(rest);
        } else {
            for (const std::string_view other : rest) {
                if (!isDotEntry(other)) fileList.push_back(other);
            }
        }
    }
    fileSystem.findClose(find);
    return listed;
}

}  // namespace job
