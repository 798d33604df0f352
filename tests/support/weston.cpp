// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "support/weston.h"

#include <filesystem>
#include <stdexcept>

#include "support/process.h"
#include "support/x_server.h"

namespace test_support {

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
        stopProcess(weston_);
        stopProcess(xserver_);
        throw;
    }
}

void Weston::start(int width, int height) {
    const XServer xserver = startXvfb(width, height, runtime_.pathOf("xvfb.log"), guard_);
    xserver_ = xserver.pid;
    display_ = xserver.display;

    // --debug lets weston-screenshooter take pictures; the log scope "proto" records requests.
    weston_ = spawn({"env", "XDG_RUNTIME_DIR=" + runtime_.path(), "DISPLAY=" + display_, "weston",
                     "--backend=x11-backend.so", "--use-pixman", "--width=" + std::to_string(width),
                     "--height=" + std::to_string(height), "--socket=" + socket_, "--no-config", "--idle-time=0",
                     "--debug", "--log=" + runtime_.pathOf("weston.log"), "--logger-scopes=log,proto"});
    guard_.killOnDeath(weston_);
    // Windows are placed and drawn once the shell's own client has drawn the desktop.
    const bool ready = waitUntil([&] {
        return !stillRunning(weston_) || protocolLog().find("desktop_ready") != std::string::npos;
    });
    if (!ready || !stillRunning(weston_)) {
        throw std::runtime_error("weston did not start: " + fileContent(runtime_.pathOf("weston.log")));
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
    stopProcess(weston_);
    stopProcess(xserver_);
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

std::string Weston::protocolLog() const { return fileContent(runtime_.pathOf("weston.log")); }

}  // namespace test_support
