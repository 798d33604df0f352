// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "support/x_server.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/process.h"

namespace test_support {
namespace {

// Xvfb writes its display number, alone on a line, to the file descriptor -displayfd names.
std::string displayNumberIn(const std::string& output) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) return line;
    }
    return {};
}

}  // namespace

bool waitUntil(const std::function<bool()>& ready) {
    // Generous: the servers start in well under a second on an idle machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool stillRunning(pid_t& pid) {
    if (pid > 0 && waitFor(pid, {}) != -2) pid = -1;
    return pid > 0;
}

void stopProcess(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    if (waitFor(pid, std::chrono::seconds(10)) == -2) killAndReap(pid);
    pid = -1;
}

std::string fileContent(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

XServer startXvfb(int width, int height, const std::string& log, MountGuard& guard) {
    const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (output < 0) throw std::runtime_error("cannot write " + log);
    XServer server;
    try {
        server.pid = spawn({"Xvfb", "-displayfd", "1", "-screen", "0",
                            std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
                           {.output = output});
    } catch (...) {
        ::close(output);
        throw;
    }
    ::close(output);
    guard.killOnDeath(server.pid);
    const bool started = waitUntil([&] { return !displayNumberIn(fileContent(log)).empty() || !stillRunning(server.pid); });
    const std::string number = displayNumberIn(fileContent(log));
    if (!started || number.empty()) {
        stopProcess(server.pid);
        throw std::runtime_error("Xvfb did not start: " + fileContent(log));
    }
    server.display = ":" + number;
    // What a server killed by the guard leaves behind, removed once it is killed (the guard goes
    // through its steps newest first).
    guard.removeOnDeath("/tmp/.X" + number + "-lock");
    guard.removeOnDeath("/tmp/.X11-unix/X" + number);
    guard.killOnDeath(server.pid);
    return server;
}

}  // namespace test_support
