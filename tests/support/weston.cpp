// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "support/weston.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/process.h"

namespace test_support {
namespace {

// Generous: both servers start in well under a second on an idle machine.
constexpr auto StartTimeout = std::chrono::seconds(60);

std::string contentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// Xvfb writes its display number, alone on a line, to the file descriptor -displayfd names.
std::string displayNumberIn(const std::string& output) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) return line;
    }
    return {};
}

template <typename Ready>
bool waitUntil(Ready ready) {
    const auto deadline = std::chrono::steady_clock::now() + StartTimeout;
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Reaps the process when it has ended, so that its id is never signalled again.
bool running(pid_t& pid) {
    if (pid > 0 && waitFor(pid, {}) != -2) pid = -1;
    return pid > 0;
}

void stop(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    if (waitFor(pid, std::chrono::seconds(10)) == -2) killAndReap(pid);
    pid = -1;
}

}  // namespace

std::string Weston::missingTools() {
    std::string missing;
    for (const char* tool : {"weston", "weston-screenshooter", "Xvfb", "xdotool"}) {
        if (findProgram(tool).empty()) missing += std::string(missing.empty() ? "" : ", ") + tool;
    }
    return missing;
}

Weston::Weston(int width, int height) : socket_("quorvel-weston") {
    guard_.removeOnDeath(runtime_.path());
    try {
        start(width, height);
    } catch (...) {
        stop(weston_);
        stop(xserver_);
        throw;
    }
}

void Weston::start(int width, int height) {
    const std::string xOutput = runtime_.pathOf("xvfb.log");
    const int xLog = ::open(xOutput.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (xLog < 0) throw std::runtime_error("cannot write " + xOutput);
    try {
        xserver_ = spawn({"Xvfb", "-displayfd", "1", "-screen", "0",
                          std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
                         {.output = xLog});
    } catch (...) {
        ::close(xLog);
        throw;
    }
    ::close(xLog);
    guard_.killOnDeath(xserver_);
    if (!waitUntil([&] { return !displayNumberIn(contentOf(xOutput)).empty() || !running(xserver_); })) {
        throw std::runtime_error("Xvfb did not start: " + contentOf(xOutput));
    }
    const std::string number = displayNumberIn(contentOf(xOutput));
    if (number.empty()) throw std::runtime_error("Xvfb did not start: " + contentOf(xOutput));
    display_ = ":" + number;
    // What a server killed by the guard leaves behind, removed once it is killed (the guard goes
    // through its steps newest first).
    guard_.removeOnDeath("/tmp/.X" + number + "-lock");
    guard_.removeOnDeath("/tmp/.X11-unix/X" + number);
    guard_.killOnDeath(xserver_);

    // --debug lets weston-screenshooter take pictures; the log scope "proto" records requests.
    weston_ = spawn({"env", "XDG_RUNTIME_DIR=" + runtime_.path(), "DISPLAY=" + display_, "weston",
                     "--backend=x11-backend.so", "--use-pixman", "--width=" + std::to_string(width),
                     "--height=" + std::to_string(height), "--socket=" + socket_, "--no-config", "--idle-time=0",
                     "--debug", "--log=" + runtime_.pathOf("weston.log"), "--logger-scopes=log,proto"});
    guard_.killOnDeath(weston_);
    // Windows are placed and drawn once the shell's own client has drawn the desktop.
    const bool ready = waitUntil([&] {
        return !running(weston_) || protocolLog().find("desktop_ready") != std::string::npos;
    });
    if (!ready || !running(weston_)) {
        throw std::runtime_error("weston did not start: " + contentOf(runtime_.pathOf("weston.log")));
    }
    // Weston's X11 backend moves its pointer by the distance between two motions of the X
    // pointer, and takes the first motion only as a start. Pushed against two opposite corners
    // of the output, where weston holds it, its pointer then stands where the X pointer does.
    const std::string right = std::to_string(width - 1), bottom = std::to_string(height - 1);
    const CommandResult moved = runCommand({"env", "DISPLAY=" + display_, "xdotool", "mousemove", "--sync", "1", "1",
                                            "sleep", "0.1", "mousemove", "--sync", right, bottom, "sleep", "0.1",
                                            "mousemove", "--sync", "0", "0"});
    if (moved.exitCode != 0) throw std::runtime_error("xdotool could not move the pointer: " + moved.output);
}

Weston::~Weston() {
    stop(weston_);
    stop(xserver_);
}

std::string Weston::screenshot() {
    const std::string folder = runtime_.pathOf("shot-" + std::to_string(++shots_));
    std::filesystem::create_directory(folder);
    const CommandResult taken =
        runCommand({"env", "XDG_RUNTIME_DIR=" + runtime_.path(), "WAYLAND_DISPLAY=" + socket_, "/bin/sh", "-c",
                    "cd \"$1\" && exec weston-screenshooter", "screenshot", folder});
    if (taken.exitCode != 0) return {};
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".png") return entry.path().string();
    }
    return {};
}

bool Weston::click(int x, int y) {
    return runCommand({"env", "DISPLAY=" + display_, "xdotool", "mousemove", "--sync", std::to_string(x),
                       std::to_string(y), "sleep", "0.1", "click", "1"})
               .exitCode == 0;
}

bool Weston::pressKey(const std::string& name) {
    return runCommand({"env", "DISPLAY=" + display_, "xdotool", "key", name}).exitCode == 0;
}

std::string Weston::protocolLog() const { return contentOf(runtime_.pathOf("weston.log")); }

}  // namespace test_support
