// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "support/x_server.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <stdexcept>

#include "support/process.h"

namespace test_support {
namespace {

// Generous: the server starts in well under a second on an idle machine.
constexpr auto StartTimeout = std::chrono::seconds(60);

// Xvfb writes its display number, alone on a line, to the file descriptor -displayfd names.
std::string displayNumberIn(const std::string& output) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) return line;
    }
    return {};
}

}  // namespace

std::string XServer::missingTools() {
    std::string missing;
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (findProgram(tool).empty()) missing += std::string(missing.empty() ? "" : ", ") + tool;
    }
    return missing;
}

XServer::XServer(int width, int height) {
    try {
        start(width, height);
    } catch (...) {
        stop(server_);
        throw;
    }
}

void XServer::start(int width, int height) {
    const std::string output = logs_.pathOf("xvfb.log");
    const int log = ::open(output.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (log < 0) throw std::runtime_error("cannot write " + output);
    try {
        server_ = spawn({"Xvfb", "-displayfd", "1", "-screen", "0",
                         std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
                        {.output = log});
    } catch (...) {
        ::close(log);
        throw;
    }
    ::close(log);
    guard_.killOnDeath(server_);
    const auto number = [&] { return displayNumberIn(contentOfFile(output)); };
    waitUntil([&] { return !number().empty() || !stillRunning(server_); }, StartTimeout);
    if (number().empty()) throw std::runtime_error("Xvfb did not start: " + contentOfFile(output));
    display_ = ":" + number();
    // What a server killed by the guard leaves behind, removed once it is killed (the guard goes
    // through its steps newest first).
    guard_.removeOnDeath("/tmp/.X" + number() + "-lock");
    guard_.removeOnDeath("/tmp/.X11-unix/X" + number());
    guard_.killOnDeath(server_);
}

XServer::~XServer() { stop(server_); }

bool XServer::click(int x, int y) {
    return runCommand({"env", "DISPLAY=" + display_, "xdotool", "mousemove", "--sync", std::to_string(x),
                       std::to_string(y), "sleep", "0.1", "click", "1"})
               .exitCode == 0;
}

bool XServer::pressKey(const std::string& name) {
    return runCommand({"env", "DISPLAY=" + display_, "xdotool", "key", name}).exitCode == 0;
}

}  // namespace test_support
