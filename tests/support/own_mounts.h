// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

class MountGuard;

// Moves this process into a mount namespace of its own, so that what it mounts (a hung volume,
// thousands of mounts, a tmpfs over /media) is seen by it alone and vanishes with it. Gives the
// reason when it cannot, else the empty text. Only the calling thread and the threads and
// processes it starts afterwards move: call it from the main thread.
std::string enterOwnMountNamespace();

// A file system mounted with mount(2) at a folder it makes; the destructor unmounts it lazily
// (which cannot hang on a volume that does not answer) and removes the folder it made.
class Mounted {
public:
    Mounted(const std::string& source, const std::string& mountPoint, const std::string& type, unsigned long flags = 0,
            const std::string& options = {});
    ~Mounted();
    Mounted(const Mounted&) = delete;
    Mounted& operator=(const Mounted&) = delete;
    const std::string& mountPoint() const { return mountPoint_; }
    void unmountNow();

private:
    std::string mountPoint_;
    bool madeFolder_ = false;
    bool mounted_ = false;
};

// The vfat stand-in serving a backing folder at a mount point of our choice, in the foreground
// so that its process is known: it can be stopped as a hung daemon is. The destructor resumes,
// unmounts and ends it.
class StandInDaemon {
public:
    StandInDaemon(const std::string& backing, const std::string& mountPoint);
    ~StandInDaemon();
    StandInDaemon(const StandInDaemon&) = delete;
    StandInDaemon& operator=(const StandInDaemon&) = delete;
    pid_t pid() const { return pid_; }

private:
    std::unique_ptr<MountGuard> guard_;
    std::string mountPoint_;
    bool madeFolder_ = false;
    pid_t pid_ = -1;
};

// The process and every process below it, at this moment.
std::vector<pid_t> processTree(pid_t root);

// Processes stopped with SIGSTOP, as a server that stops answering. They are resumed by
// resume(), by the destructor, or at the latest when `atMost` has passed, so that a program that
// waits on them cannot wait for ever; killed if this process dies first.
class StoppedProcesses {
public:
    StoppedProcesses(std::vector<pid_t> pids, std::chrono::seconds atMost);
    ~StoppedProcesses();
    StoppedProcesses(const StoppedProcesses&) = delete;
    StoppedProcesses& operator=(const StoppedProcesses&) = delete;
    void resume();
    // Whether the deadline resumed them before the test did.
    bool resumedByDeadline() const { return resumedByDeadline_; }

private:
    std::vector<pid_t> pids_;
    std::unique_ptr<MountGuard> guard_;  // ends them should this process die first
    std::mutex mutex_;
    std::condition_variable resumeNow_;
    bool resumed_ = false;
    bool resumedByDeadline_ = false;
    std::thread deadline_;
};

}  // namespace test_support
