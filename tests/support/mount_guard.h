// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <sys/types.h>

#include <string>

namespace test_support {

// A process of its own that undoes mounts, stops helper processes and removes folders when
// this process dies before it could do so itself (a crash, a sanitizer abort, a test run's
// time limit, which kills this process with all its descendants). It acts on the steps in
// reverse order, only when its line to us breaks. It is no descendant of this process.
class MountGuard {
public:
    MountGuard();
    // Tells the guard that every step has been undone here: it ends doing nothing.
    ~MountGuard();
    MountGuard(const MountGuard&) = delete;
    MountGuard& operator=(const MountGuard&) = delete;

    void unmountOnDeath(const std::string& mountPoint) { tell("unmount " + mountPoint); }
    void killOnDeath(pid_t pid) { tell("kill " + std::to_string(pid)); }
    void removeOnDeath(const std::string& folder) { tell("remove " + folder); }

private:
    int line_ = -1;
    pid_t guard_ = -1;  // for reading only: the system reaps it
    void tell(const std::string& step);
};

}  // namespace test_support
