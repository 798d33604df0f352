// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <sys/types.h>

#include <string>

namespace test_support {

// Samba's smbd as a process of the test's own, not a service: it listens on 127.0.0.1 at a free
// port and keeps its configuration, state, locks, cache and log in a folder of the test's, and
// serves one guest share "share" of a folder there. The destructor ends it with every process
// it started.
class SambaServer {
public:
    explicit SambaServer(const std::string& folder);  // throws when smbd does not listen
    ~SambaServer();
    SambaServer(const SambaServer&) = delete;
    SambaServer& operator=(const SambaServer&) = delete;

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // "smb://127.0.0.1:PORT/share".
    std::string url() const;
    // Marks smbd and every process it starts, in their environment.
    const std::string& marker() const { return marker_; }

private:
    int port_ = 0;
    pid_t pid_ = -1;
    std::string marker_;
};

}  // namespace test_support
