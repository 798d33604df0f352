// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

using Arguments = std::vector<std::string>;

// The absolute path of a program on PATH or in the system folders; empty when it is missing.
std::string findProgram(const std::string& name);

struct CommandResult {
    int exitCode = -1;  // -1 when it was killed or did not finish in time
    std::string output;  // standard output and standard error together
};

// Runs a program to its end. Its output goes to an unnamed file rather than a pipe, because a
// program that leaves a daemon behind (every FUSE driver) would keep a pipe open for ever.
CommandResult runCommand(const Arguments& arguments, std::chrono::seconds timeout = std::chrono::seconds(60),
                         const std::vector<std::string>& environment = {});

// Runs a program and throws, with its output, when it does not exit with 0.
void mustRun(const Arguments& arguments);

struct SpawnOptions {
    int input = -1;  // -1: /dev/null
    int output = -1;
    bool ownSession = false;  // outlives a kill of this process's group
    // Started as the child of a child that ends at once, so that the system adopts it: it is in
    // no process tree of ours and outlives a kill of this process with all its descendants (as
    // ctest kills a test at its time limit). It cannot be waited for; it has its own session.
    bool detached = false;
    // "NAME=value" entries that the program gets on top of this process's environment.
    std::vector<std::string> environment;
};

// Starts a program and returns at once with its process id; throws when it cannot start.
// (Detached, the id is for reading only: the process is not ours to wait for.)
pid_t spawn(const Arguments& arguments, const SpawnOptions& options = {});

// Waits at most timeout for the process to end; gives its exit code, -1 when a signal ended it,
// -2 when it is still running.
int waitFor(pid_t pid, std::chrono::milliseconds timeout);

// SIGKILL, then reaps the process.
void killAndReap(pid_t pid);

// Whether the process still runs; one that has ended is reaped, and pid set to -1, so that its
// id is never signalled again.
bool stillRunning(pid_t& pid);
// SIGTERM, then SIGKILL if it has not ended within ten seconds; reaps it and sets pid to -1.
void stop(pid_t& pid);
// Polls until ready() holds or the time is up; whether it held.
bool waitUntil(const std::function<bool()>& ready, std::chrono::seconds timeout);
// The processes whose environment holds that "NAME=value" entry: those that a program started
// with it, and theirs, wherever the system has put them since.
std::vector<pid_t> processesMarked(const std::string& entry);
// The whole content of a file; empty when it cannot be read.
std::string contentOfFile(const std::string& path);

}  // namespace test_support
