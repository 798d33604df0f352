// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

// A D-Bus session bus of the test's own, with the folder as its XDG_RUNTIME_DIR and HOME, for
// the desktop's FUSE layers (GVfs, kio-fuse), which the bus starts on demand. Nothing of the
// user's session is reached or started. The destructor ends the bus and every process it
// started.
class SessionBus {
public:
    // binFolder, when given, comes first on the PATH of what the bus starts.
    explicit SessionBus(const std::string& folder, const std::string& binFolder = {});
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // What a client of this bus runs with (and what the bus gives what it starts).
    const std::vector<std::string>& environment() const { return environment_; }
    // The bus's own process.
    pid_t pid() const { return pid_; }
    // The bus and every process it started, at this moment.
    std::vector<pid_t> processes() const;

private:
    std::vector<std::string> environment_;
    pid_t pid_ = -1;
};

}  // namespace test_support
