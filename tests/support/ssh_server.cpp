// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "support/ssh_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/process.h"

namespace test_support {
namespace {

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port that was free a moment ago; another process may take it first, so starting retries.
int freePort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t size = sizeof address;
    const bool bound = probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
                       ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    if (probe >= 0) ::close(probe);
    if (!bound) throw std::runtime_error("no free port on 127.0.0.1");
    return ntohs(address.sin_port);
}

bool accepts(int port) {
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(port);
    const bool connected = ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(client);
    return connected;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace

SshServer::SshServer(const std::string& folder) : folder_(folder) {
    const std::string sshd = findProgram("sshd");
    mustRun({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", folder_ + "/host_key"});
    mustRun({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", userKey()});
    std::ofstream(folder_ + "/authorized_keys") << readAll(userKey() + ".pub");
    // sshd's directory for privilege separation, which its service would otherwise make.
    ::mkdir("/run/sshd", 0755);
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (tryStart(sshd, freePort())) return;
    }
    throw std::runtime_error("sshd did not start: " + readAll(folder_ + "/sshd.log"));
}

bool SshServer::tryStart(const std::string& sshd, int port) {
    const std::string config = folder_ + "/sshd_config";
    std::ofstream(config) << "ListenAddress 127.0.0.1\n"
                          << "Port " << port << "\n"
                          << "HostKey " << folder_ << "/host_key\n"
                          << "AuthorizedKeysFile " << folder_ << "/authorized_keys\n"
                          << "PubkeyAuthentication yes\nPasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                          << "PermitRootLogin prohibit-password\nStrictModes no\nUsePAM no\nPidFile none\n"
                          << "Subsystem sftp internal-sftp\n";
    const int log = ::open((folder_ + "/sshd.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // sshd re-executes itself and so must be started by its absolute path.
    pid_ = spawn({sshd, "-D", "-e", "-f", config}, {.output = log});
    ::close(log);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitFor(pid_, std::chrono::milliseconds(0)) != -2) {  // it ended: the port was taken
            pid_ = -1;
            return false;
        }
        if (accepts(port)) {
            port_ = port;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    killAndReap(pid_);
    pid_ = -1;
    return false;
}

SshServer::~SshServer() { killAndReap(pid_); }

}  // namespace test_support
