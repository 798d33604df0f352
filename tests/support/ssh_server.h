// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <sys/types.h>

namespace test_support {

// The far end of an sshfs mount without an SSH daemon: a listener on 127.0.0.1, at a port that
// the kernel picks, that runs OpenSSH's sftp-server program on each connection, for sshfs's
// directport option. It serves this process's files with this process's rights, and nothing
// but sshfs on this machine can reach it. The destructor stops it; the servers it started end
// with it.
class SftpServer {
public:
    SftpServer();  // throws when sftp-server is missing or nothing can listen
    ~SftpServer();
    SftpServer(const SftpServer&) = delete;
    SftpServer& operator=(const SftpServer&) = delete;

    int port() const { return port_; }
    // The listener's process.
    pid_t pid() const { return pid_; }

private:
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace test_support
