// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "support/x11_desktop.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "support/process.h"
#include "support/x_server.h"

namespace test_support {

std::string X11Desktop::missingTools() {
    std::string missing;
    for (const char* tool : {"Xvfb", "openbox", "obxprop"}) {
        if (findProgram(tool).empty()) missing += std::string(missing.empty() ? "" : ", ") + tool;
    }
    return missing;
}

X11Desktop::X11Desktop(int width, int height) {
    guard_.removeOnDeath(home_.path());
    try {
        start(width, height);
    } catch (...) {
        stopProcess(windowManager_);
        stopProcess(xserver_);
        throw;
    }
}

void X11Desktop::start(int width, int height) {
    const XServer xserver = startXvfb(width, height, home_.pathOf("xvfb.log"), guard_);
    xserver_ = xserver.pid;
    display_ = xserver.display;

    // Its settings are the system's; what it writes goes to a folder of the test's own.
    const std::string log = home_.pathOf("openbox.log");
    const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (output < 0) throw std::runtime_error("cannot write " + log);
    try {
        windowManager_ = spawn({"env", "DISPLAY=" + display_, "HOME=" + home_.path(),
                                "XDG_CONFIG_HOME=" + home_.pathOf("config"), "XDG_CACHE_HOME=" + home_.pathOf("cache"),
                                "XDG_DATA_HOME=" + home_.pathOf("data"), "openbox", "--sm-disable"},
                               {.output = output});
    } catch (...) {
        ::close(output);
        throw;
    }
    ::close(output);
    guard_.killOnDeath(windowManager_);
    // It manages the screen once it has named itself on the root window.
    const bool ready = waitUntil([&] {
        return !stillRunning(windowManager_) ||
               runCommand({"obxprop", "--display", display_, "--root", "_NET_SUPPORTING_WM_CHECK"})
                       .output.find("_NET_SUPPORTING_WM_CHECK") != std::string::npos;
    });
    if (!ready || !stillRunning(windowManager_)) throw std::runtime_error("openbox did not start: " + fileContent(log));
}

X11Desktop::~X11Desktop() {
    stopProcess(windowManager_);
    stopProcess(xserver_);
}

}  // namespace test_support
