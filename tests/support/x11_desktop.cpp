// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "support/x11_desktop.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "support/process.h"
#include "support/x_server.h"

namespace test_support {
namespace {

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary);
    file << content;
    if (!file.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace

std::string X11Desktop::missingTools() {
    std::string missing;
    for (const char* tool : {"Xvfb", "openbox", "obxprop"}) {
        if (findProgram(tool).empty()) missing += std::string(missing.empty() ? "" : ", ") + tool;
    }
    return missing;
}

X11Desktop::X11Desktop(int width, int height, Frames frames) {
    guard_.removeOnDeath(home_.path());
    try {
        start(width, height, frames);
    } catch (...) {
        stop(windowManager_);
        throw;
    }
}

void X11Desktop::start(int width, int height, Frames frames) {
    xserver_ = std::make_unique<XServer>(width, height);
    display_ = xserver_->display();

    // Frames far thicker than the designs reckon with (16-pixel sides, a 66-pixel caption and a
    // 32-pixel bottom edge, where the designs count 4, 23 and 4), as heavy themes draw them.
    const std::string theme = home_.pathOf("data/themes/QuorvelThick/openbox-3");
    std::filesystem::create_directories(theme);
    writeFile(theme + "/themerc", "border.width: 10\npadding.width: 6\npadding.height: 14\n");
    const std::string undecorated =
        R"(<applications><application type="normal"><decor>no</decor></application></applications>)";
    writeFile(home_.pathOf("rc.xml"), R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc"><theme><name>QuorvelThick</name></theme>)" +
                                          (frames == Frames::ThickerOnDialogs ? undecorated : "") +
                                          "</openbox_config>\n");
    // The server takes clients a little after it names its display; openbox gives up on a
    // server that does not take it yet.
    const auto takesClients = [&] {
        return runCommand({"obxprop", "--display", display_, "--root"}).exitCode == 0;
    };
    if (!waitUntil(takesClients, std::chrono::seconds(60))) throw std::runtime_error("Xvfb takes no client");
    // What it writes goes to a folder of the test's own.
    const std::string log = home_.pathOf("openbox.log");
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (output < 0) throw std::runtime_error("cannot write " + log);
        try {
            windowManager_ = spawn({"env", "DISPLAY=" + display_, "HOME=" + home_.path(),
                                    "XDG_CONFIG_HOME=" + home_.pathOf("config"),
                                    "XDG_CACHE_HOME=" + home_.pathOf("cache"), "XDG_DATA_HOME=" + home_.pathOf("data"),
                                    "openbox", "--sm-disable", "--config-file", home_.pathOf("rc.xml")},
                                   {.output = output});
        } catch (...) {
            ::close(output);
            throw;
        }
        ::close(output);
        guard_.killOnDeath(windowManager_);
        // It manages the screen once it has named itself on the root window.
        const bool ready = waitUntil(
            [&] {
                return !stillRunning(windowManager_) ||
                       runCommand({"obxprop", "--display", display_, "--root", "_NET_SUPPORTING_WM_CHECK"})
                               .output.find("_NET_SUPPORTING_WM_CHECK") != std::string::npos;
            },
            std::chrono::seconds(60));
        if (ready && stillRunning(windowManager_)) return;
        stop(windowManager_);
    }
    throw std::runtime_error("openbox did not start: " + contentOfFile(log));
}

X11Desktop::~X11Desktop() { stop(windowManager_); }

}  // namespace test_support
