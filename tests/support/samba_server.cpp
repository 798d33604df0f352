// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "support/samba_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "support/process.h"

namespace test_support {
namespace {

// A port that nothing listens on now; smbd may still lose it to another process, which the
// constructor notices as smbd ending.
int freePort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) throw std::system_error(errno, std::generic_category(), "socket");
    // The port stays 0, which lets the system choose a free one; getsockname then puts the chosen
    // number into address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    const bool bound = ::bind(probe, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
                       ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    ::close(probe);
    if (!bound) throw std::runtime_error("no free port on 127.0.0.1");
    return ntohs(address.sin_port);
}

bool listens(int port) {
    const int connection = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    // A completed connect is enough: the system refuses it while nothing listens on the port. No
    // SMB is spoken.
    const bool connected = ::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(connection);
    return connected;
}

void makeFolder(const std::string& path) {
    // A folder that is already there is fine. mkdir makes one level only, so parents must come
    // first.
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        throw std::system_error(errno, std::generic_category(), "mkdir " + path);
    }
}

}  // namespace

// Writes a configuration, starts smbd with it and returns once its port accepts connections,
// trying up to three times with a newly chosen port. marker_ goes into smbd's environment and
// passes on to its children, which is how the destructor finds them.
SambaServer::SambaServer(const std::string& folder) : marker_("QUORVEL_TEST_SAMBA=" + folder) {
    if (findProgram("smbd").empty()) throw std::runtime_error("smbd is not installed (Debian package samba)");
    // The empty part comes first because it makes the folder itself, in which the others lie.
    for (const char* part : {"", "/share", "/state", "/lock", "/cache", "/private", "/run", "/log"}) {
        makeFolder(folder + part);
    }
    const std::string configuration = folder + "/smb.conf";
    for (int attempt = 0; attempt < 3; ++attempt) {
        port_ = freePort();
        // The temporary stream is closed at the end of this statement, so the file is written out
        // before smbd starts.
        std::ofstream(configuration)
            << "[global]\n"
            << "smb ports = " << port_ << "\n"
            << "interfaces = 127.0.0.1\nbind interfaces only = yes\ndisable netbios = yes\n"
            << "server role = standalone server\nserver min protocol = SMB2\n"
            << "state directory = " << folder << "/state\nlock directory = " << folder << "/lock\n"
            << "cache directory = " << folder << "/cache\nprivate dir = " << folder << "/private\n"
            << "pid directory = " << folder << "/run\nncalrpc dir = " << folder << "/run/ncalrpc\n"
            << "usershare path =\nlog file = " << folder << "/log/smbd.log\nlogging = file\n"
            << "load printers = no\nprintcap name = /dev/null\ndisable spoolss = yes\n"
            << "map to guest = Bad User\nguest account = root\n"
            << "[share]\npath = " << folder << "/share\nguest ok = yes\nguest only = yes\nread only = no\n"
            << "force user = root\n";
        // In a session of its own: smbd ends by signalling its whole process group.
        pid_ = spawn({"smbd", "--foreground", "--no-process-group", "-s", configuration},
                     {.ownSession = true, .environment = {marker_}});
        // There are three ways on: the port answers while pid_ is positive, and the server is
        // ready; smbd ends, stillRunning sets pid_ to -1 and the next attempt begins; or the
        // minute passes with smbd alive, and it is stopped below.
        if (waitUntil([&] { return listens(port_) || !stillRunning(pid_); }, std::chrono::seconds(60)) &&
            pid_ > 0) {
            return;
        }
        if (pid_ > 0) stop(pid_);
    }
    throw std::runtime_error("smbd did not listen; its log: " + contentOfFile(folder + "/log/smbd.log"));
}

SambaServer::~SambaServer() {
    // smbd serves each connection in a child of its own, which may outlive it.
    for (const pid_t child : processesMarked(marker_)) {
        // pid_ is left out because stop ends it with SIGTERM and reaps it; the others are not this
        // process's own children, so they are only signalled.
        if (child != pid_) ::kill(child, SIGKILL);
    }
    stop(pid_);
}

// The last part must match the name of the [share] section in the configuration.
std::string SambaServer::url() const { return "smb://127.0.0.1:" + std::to_string(port_) + "/share"; }

}  // namespace test_support
