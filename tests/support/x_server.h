// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "support/mount_guard.h"

namespace test_support {

// Polls until ready() holds or a generous minute has passed; whether it holds.
bool waitUntil(const std::function<bool()>& ready);
// Reaps the process when it has ended, so that its id is never signalled again.
bool stillRunning(pid_t& pid);
// SIGTERM, SIGKILL where that does not end it within seconds; reaps it.
void stopProcess(pid_t& pid);
std::string fileContent(const std::string& path);

struct XServer {
    pid_t pid = -1;
    std::string display;  // ":N"
};

// Starts Xvfb with one screen of width x height pixels, logging to `log`; throws when it does
// not come up. The guard kills it, and removes its lock and socket, when the test process dies.
XServer startXvfb(int width, int height, const std::string& log, MountGuard& guard);

}  // namespace test_support
