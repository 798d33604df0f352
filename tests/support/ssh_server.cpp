// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "support/ssh_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include "support/process.h"

namespace test_support {
namespace {

// Debian's openssh-sftp-server puts it here, off PATH.
constexpr const char* SftpServerProgram = "/usr/lib/openssh/sftp-server";

// Runs in the forked listener: only calls that are safe after a fork of a threaded process.
[[noreturn]] void serve(int listener) {
    char* const argv[] = {const_cast<char*>(SftpServerProgram), nullptr};
    for (;;) {
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            ::_exit(1);
        }
        // sftp-server answers each request in a small write of its own: without this, each
        // answer would wait for the client's delayed acknowledgement of the one before.
        const int noDelay = 1;
        ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        if (::fork() == 0) {
            // A server outlives no listener, so nothing keeps serving once the test is gone.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::dup2(connection, 0) < 0 || ::dup2(connection, 1) < 0) ::_exit(126);
            ::close_range(3, ~0U, 0);
            ::execv(SftpServerProgram, argv);
            ::_exit(127);
        }
        ::close(connection);
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    }
}

}  // namespace

SftpServer::SftpServer() {
    if (::access(SftpServerProgram, X_OK) != 0) {
        throw std::runtime_error(std::string(SftpServerProgram) + " is not there (Debian package openssh-sftp-server)");
    }
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) throw std::system_error(errno, std::generic_category(), "socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener, 4) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        const int error = errno;
        ::close(listener);
        throw std::system_error(error, std::generic_category(), "listening on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    pid_ = ::fork();
    if (pid_ < 0) {
        const int error = errno;
        ::close(listener);
        throw std::system_error(error, std::generic_category(), "fork");
    }
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        serve(listener);
    }
    // The socket listens already: a connection made from now on waits for the listener.
    ::close(listener);
}

SftpServer::~SftpServer() { killAndReap(pid_); }

}  // namespace test_support
