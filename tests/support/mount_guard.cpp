// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "support/mount_guard.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <system_error>

#include "support/process.h"

namespace test_support {
namespace {

// Collects the steps; at the end of its input without "done" it undoes them, newest first.
// A lazy unmount cannot hang on a busy or dead file system, and removal stays on one file system.
constexpr const char* GuardScript = R"sh(
undo=
while IFS= read -r step; do
    [ "$step" = done ] && exit 0
    undo="$step
$undo"
done
printf '%s\n' "$undo" | while IFS= read -r step; do
    case $step in
        "unmount "*) umount -l -- "${step#unmount }" ;;
        "kill "*) kill -9 "${step#kill }" ;;
        "remove "*) rm -rf --one-file-system -- "${step#remove }" ;;
    esac
done
)sh";

}  // namespace

MountGuard::MountGuard() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        throw std::system_error(errno, std::generic_category(), "socketpair");
    }
    try {
        // Detached: at a test's time limit ctest stops the test and kills it with every process
        // whose parent is in its tree (it walks /proc); a guard there would die with the test.
        guard_ = spawn({"/bin/sh", "-c", GuardScript, "quorvel-mount-guard"}, {.input = ends[1], .detached = true});
    } catch (...) {
        ::close(ends[0]);
        ::close(ends[1]);
        throw;
    }
    ::close(ends[1]);
    line_ = ends[0];
}

MountGuard::~MountGuard() {
    tell("done");
    ::close(line_);
    // The system reaps the guard: it is not our child.
}

void MountGuard::tell(const std::string& step) {
    const std::string line = step + "\n";
    // MSG_NOSIGNAL: a guard that is gone must not end this process with SIGPIPE.
    if (::send(line_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()) && step != "done") {
        throw std::runtime_error("the mount guard is gone");
    }
}

}  // namespace test_support
