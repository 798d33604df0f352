// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "support/weston.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "support/process.h"

namespace test_support {
namespace {

// Generous: weston starts in well under a second on an idle machine.
constexpr auto StartTimeout = std::chrono::seconds(60);

}  // namespace

std::string Weston::missingTools() {
    std::string missing;
    for (const char* tool : {"weston", "weston-screenshooter"}) {
        if (findProgram(tool).empty()) missing += std::string(missing.empty() ? "" : ", ") + tool;
    }
    const std::string x = XServer::missingTools();
    return missing.empty() || x.empty() ? missing + x : missing + ", " + x;
}

Weston::Weston(int width, int height) : socket_("quorvel-weston") {
    guard_.removeOnDeath(runtime_.path());
    try {
        start(width, height);
    } catch (...) {
        stop(weston_);
        throw;
    }
}

void Weston::start(int width, int height) {
    xserver_ = std::make_unique<XServer>(width, height);
    // --debug lets weston-screenshooter take pictures; the log scope "proto" records requests.
    weston_ = spawn({"env", "XDG_RUNTIME_DIR=" + runtime_.path(), "DISPLAY=" + xserver_->display(), "weston",
                     "--backend=x11-backend.so", "--use-pixman", "--width=" + std::to_string(width),
                     "--height=" + std::to_string(height), "--socket=" + socket_, "--no-config", "--idle-time=0",
                     "--debug", "--log=" + runtime_.pathOf("weston.log"), "--logger-scopes=log,proto"});
    guard_.killOnDeath(weston_);
    // Windows are placed and drawn once the shell's own client has drawn the desktop.
    const bool ready = waitUntil(
        [&] { return !stillRunning(weston_) || protocolLog().find("desktop_ready") != std::string::npos; },
        StartTimeout);
    if (!ready || !stillRunning(weston_)) {
        throw std::runtime_error("weston did not start: " + protocolLog());
    }
    // Weston's X11 backend moves its pointer by the distance between two motions of the X
    // pointer, and takes the first motion only as a start. Pushed against two opposite corners
    // of the output, where weston holds it, its pointer then stands where the X pointer does.
    const std::string right = std::to_string(width - 1), bottom = std::to_string(height - 1);
    const CommandResult moved =
        runCommand({"env", "DISPLAY=" + xserver_->display(), "xdotool", "mousemove", "--sync", "1", "1", "sleep", "0.1",
                    "mousemove", "--sync", right, bottom, "sleep", "0.1", "mousemove", "--sync", "0", "0"});
    if (moved.exitCode != 0) throw std::runtime_error("xdotool could not move the pointer: " + moved.output);
}

Weston::~Weston() { stop(weston_); }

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

bool Weston::click(int x, int y) { return xserver_->click(x, y); }

bool Weston::pressKey(const std::string& name) { return xserver_->pressKey(name); }

std::string Weston::protocolLog() const { return contentOfFile(runtime_.pathOf("weston.log")); }

}  // namespace test_support
