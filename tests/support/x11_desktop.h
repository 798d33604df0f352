// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "support/mount_guard.h"
#include "support/temp_folder.h"
#include "support/x_server.h"

namespace test_support {

// An X11 desktop of the test's own: openbox, a window manager that frames windows, tells their
// frames' sizes (_NET_FRAME_EXTENTS) and honours the places that programs ask for, on an X server
// of its own (Xvfb). Its frames are thicker than the windows' designs reckon with. Both servers
// and their files end with this object, or with the guard when the test process dies.
class X11Desktop {
public:
    // The tools that are missing here, empty when there are none.
    static std::string missingTools();

    enum class Frames {
        Alike,
        // Main windows without a caption, so that a window shown under one gets a thicker frame.
        ThickerOnDialogs,
    };

    // A screen of width x height pixels; throws when a server does not come up.
    X11Desktop(int width, int height, Frames frames);
    ~X11Desktop();
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    const std::string& display() const { return display_; }

private:
    void start(int width, int height, Frames frames);

    MountGuard guard_;
    TempFolder home_;
    std::string display_;
    std::unique_ptr<XServer> xserver_;
    pid_t windowManager_ = -1;
};

// The desktop that the X11 window tests run on, started before the application.
struct X11Session {
    X11Desktop* desktop = nullptr;
    // Why there is no desktop: tools that are missing (the tests skip), or why it failed.
    std::string whyNot;
    bool toolsMissing = false;
};

const X11Session& x11Session();

}  // namespace test_support
