// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <sys/types.h>

#include <string>

namespace test_support {

// An sshd of our own, listening on 127.0.0.1 at a free port, with a host key and one user key
// made for it in folder and thrown away with it. Needs root; the destructor stops it.
class SshServer {
public:
    explicit SshServer(const std::string& folder);  // throws when it cannot start
    ~SshServer();
    SshServer(const SshServer&) = delete;
    SshServer& operator=(const SshServer&) = delete;

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // The private key that the server lets in as the current user.
    std::string userKey() const { return folder_ + "/user_key"; }

private:
    std::string folder_;
    int port_ = 0;
    pid_t pid_ = -1;

    bool tryStart(const std::string& sshd, int port);
};

}  // namespace test_support
