// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/posix/fusefat.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/posix/mount_table.h"

namespace platform::posix {

// Recognises a volume served by fusefat and tells which names it can be given. The mount table is
// read anew at each call, and a device it does not list gives false.
bool servedByFusefat(dev_t device) {
    const std::vector<Mount> mounts = readMountTable();
    return std::any_of(mounts.begin(), mounts.end(),
                       [device](const Mount& mount) { return mount.device == device && mount.type == "fuse.fusefat"; });
}

bool fusefatTakesSafely(const Text& name) {
    constexpr std::string_view refused = "\"*:<>?\\|";
    // A name of 208 bytes can pass, one of 209 cannot. Bytes beyond ASCII fail whether char is
    // signed or not.
    return !name.empty() && name.size() <= FusefatLongestSafeName && std::all_of(name.begin(), name.end(), [&](char c) {
        return c >= 0x20 && c <= 0x7e && refused.find(c) == std::string_view::npos;
    });
}

}  // namespace platform::posix
