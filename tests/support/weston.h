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

// A Wayland desktop of the test's own: weston's desktop shell on an X server of its own (Xvfb),
// which gives the compositor a pointer that the test moves and clicks with xdotool. Weston's
// headless backend has no seat, so no click could reach a window there. Both servers, their
// sockets and every file end with this object, or with the guard when the test process dies.
class Weston {
public:
    // The tools that are missing here, empty when there are none.
    static std::string missingTools();

    // An output of width x height pixels; throws when the servers do not come up.
    Weston(int width, int height);
    ~Weston();
    Weston(const Weston&) = delete;
    Weston& operator=(const Weston&) = delete;

    // What a Wayland client needs in its environment to reach this compositor.
    const std::string& runtimeFolder() const { return runtime_.path(); }
    const std::string& socketName() const { return socket_; }

    // The whole output as a PNG file, in pixels of the output; empty when weston took none.
    std::string screenshot();
    // A click of the left button at a point of the output.
    bool click(int x, int y);
    // A key, by its X name ("Escape"), to the window that has the keyboard.
    bool pressKey(const std::string& name);
    // Every request that clients sent the compositor so far, one per line, as weston logs it.
    std::string protocolLog() const;

private:
    void start(int width, int height);

    MountGuard guard_;
    TempFolder runtime_;
    std::string socket_;
    std::unique_ptr<XServer> xserver_;  // ends after weston, its client
    pid_t weston_ = -1;
    int shots_ = 0;
};

}  // namespace test_support
