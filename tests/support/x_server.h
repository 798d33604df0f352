// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <sys/types.h>

#include <string>

#include "support/mount_guard.h"
#include "support/temp_folder.h"

namespace test_support {

// An X server of the test's own (Xvfb), without a window manager, whose pointer and keyboard the
// test drives with xdotool. The server, its socket and lock end with this object, or with the
// guard when the test process dies.
class XServer {
public:
    // The tools that are missing here, empty when there are none.
    static std::string missingTools();

    // A screen of width x height pixels; throws when the server does not come up.
    XServer(int width, int height);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // As DISPLAY names it: ":N".
    const std::string& display() const { return display_; }
    // A click of the left button at a point of the screen.
    bool click(int x, int y);
    // A key, by its X name ("Escape", "ctrl+z"), to the window that has the keyboard.
    bool pressKey(const std::string& name);

private:
    void start(int width, int height);

    MountGuard guard_;
    TempFolder logs_;
    std::string display_;
    pid_t server_ = -1;
};

}  // namespace test_support
