// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "support/session_bus.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "support/process.h"

namespace test_support {

SessionBus::SessionBus(const std::string& folder, const std::string& binFolder) {
    if (findProgram("dbus-daemon").empty()) throw std::runtime_error("dbus-daemon is not installed");
    const std::string address = "unix:path=" + folder + "/bus";
    const char* path = std::getenv("PATH");
    environment_ = {
        // Also the mark by which the bus's processes are found: each of them inherits it.
        "XDG_RUNTIME_DIR=" + folder,
        "HOME=" + folder,
        "DBUS_SESSION_BUS_ADDRESS=" + address,
        // KIO's workers as children of kio-fuse, without the KDE session's launcher.
        "KDE_FORK_SLAVES=1",
        // No monitor of the machine's disks, phones and cameras is needed to mount a share.
        "GIO_USE_VOLUME_MONITOR=unix",
        "PATH=" + (binFolder.empty() ? "" : binFolder + ":") + (path ? path : "/usr/bin:/bin"),
    };
    pid_ = spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address},
                 {.environment = environment_});
    if (!waitUntil([&] { return ::access((folder + "/bus").c_str(), F_OK) == 0 || !stillRunning(pid_); },
                   std::chrono::seconds(30)) ||
        pid_ < 0) {
        stop(pid_);
        throw std::runtime_error("dbus-daemon did not start");
    }
}

SessionBus::~SessionBus() {
    for (const pid_t process : processes()) {
        if (process != pid_) ::kill(process, SIGKILL);
    }
    stop(pid_);
}

std::vector<pid_t> SessionBus::processes() const { return processesMarked(environment_.front()); }

}  // namespace test_support
