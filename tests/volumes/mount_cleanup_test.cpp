// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// Every mount a test makes is undone, with the processes, loop devices and folders it took:
// when the test throws while the volume is still busy, when the test process is killed, and
// when it is killed with all its descendants, as ctest does at a test's time limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "on_volume.h"
#include "support/process.h"

namespace volumes {
namespace {

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// What a volume in folder can leave behind; empty when nothing is left.
std::string leftOver(const std::string& folder, const std::string& mountPoint) {
    std::istringstream mounts(readAll("/proc/self/mountinfo"));
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        fields >> id >> parent >> device >> root >> point;
        if (point == mountPoint) return "still mounted";
    }
    std::error_code error;
    if (std::filesystem::exists(folder, error)) return "the folder is still there";
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        std::string command = readAll(process.path() / "cmdline");
        std::replace(command.begin(), command.end(), '\0', ' ');
        if (command.find(folder) != std::string::npos) return "a process still runs: " + command;
    }
    for (const auto& block : std::filesystem::directory_iterator("/sys/block", error)) {
        if (readAll(block.path() / "loop" / "backing_file").starts_with(folder)) return "a loop device is still set up";
    }
    return {};
}

std::string leftOverAfterAWhile(const std::string& folder, const std::string& mountPoint) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    std::string left;
    while (!(left = leftOver(folder, mountPoint)).empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return left;
}

class MountCleanup : public ::testing::TestWithParam<VolumeKind> {
protected:
    void SetUp() override {
        const std::string whyNot = test_support::whyCannotMount(GetParam());
        if (!whyNot.empty()) GTEST_SKIP() << whyNot;
    }
};

TEST_P(MountCleanup, UndoesEverythingWhenATestThrowsWithAFileStillOpen) {
    std::string mountPoint;
    int open = -1;
    try {
        test_support::Volume volume(GetParam());
        mountPoint = volume.mountPoint();
        // Keeps the volume busy, so that only the lazy unmount can take it away.
        open = ::open((volume.root() + "/open.txt").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        ASSERT_GE(open, 0);
        throw std::runtime_error("the test fails");
    } catch (const std::runtime_error&) {
    }
    ::close(open);
    const std::string folder = std::filesystem::path(mountPoint).parent_path();
    EXPECT_EQ(leftOverAfterAWhile(folder, mountPoint), "");
}

// The process ids whose parent is pid, from /proc, as ctest finds them.
std::vector<pid_t> childrenOf(pid_t pid) {
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = readAll(process.path() / "stat");
        const std::size_t end = stat.rfind(')');
        if (end == std::string::npos) continue;
        std::istringstream fields(stat.substr(end + 1));
        std::string state;
        pid_t parent = 0;
        if (fields >> state >> parent && parent == pid) children.push_back(std::stoi(name));
    }
    return children;
}

// What ctest does to a test at its time limit: it stops the test, kills each of its children
// with their own children first, then kills the test (kwsysProcessKill).
void killTreeAsCtestDoes(pid_t pid) {
    ::kill(pid, SIGSTOP);
    for (const pid_t child : childrenOf(pid)) killTreeAsCtestDoes(child);
    ::kill(pid, SIGKILL);
}

// A test process that mounts a volume, tells its mount point and waits to be killed.
pid_t startTestThatMounts(VolumeKind kind, std::string& mountPoint) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return -1;
    const pid_t test = ::fork();
    if (test < 0) return -1;
    if (test == 0) {
        try {
            // Never destroyed: the process dies with the volume mounted.
            auto* volume = new test_support::Volume(kind);
            const std::string line = volume->mountPoint() + "\n";
            if (::write(report[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(1);
        } catch (...) {
            ::_exit(1);
        }
        ::pause();
        ::_exit(0);
    }
    ::close(report[1]);
    pollfd readable{report[0], POLLIN, 0};
    char byte = 0;
    while (::poll(&readable, 1, 60'000) == 1 && ::read(report[0], &byte, 1) == 1 && byte != '\n') mountPoint += byte;
    ::close(report[0]);
    return test;
}

// Undoes by hand what a failed test left, so that a failure leaks nothing either.
void undoLeftOvers(const std::string& mountPoint) {
    if (mountPoint.empty()) return;
    ::umount2(mountPoint.c_str(), MNT_DETACH);
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(mountPoint).parent_path(), error);
}

TEST_P(MountCleanup, UndoesEverythingWhenTheTestProcessTreeIsKilledAsCtestDoesAtItsTimeLimit) {
    std::string mountPoint;
    const pid_t test = startTestThatMounts(GetParam(), mountPoint);
    ASSERT_GT(test, 0);
    killTreeAsCtestDoes(test);
    int status = 0;
    ::waitpid(test, &status, 0);
    ASSERT_FALSE(mountPoint.empty()) << "the volume did not mount in the test process";
    const std::string folder = std::filesystem::path(mountPoint).parent_path();
    const std::string left = leftOverAfterAWhile(folder, mountPoint);
    EXPECT_EQ(left, "");
    if (!left.empty()) undoLeftOvers(mountPoint);
}

TEST_P(MountCleanup, UndoesEverythingWhenTheTestProcessIsKilled) {
    std::string mountPoint;
    const pid_t test = startTestThatMounts(GetParam(), mountPoint);
    ASSERT_GT(test, 0);
    test_support::killAndReap(test);
    ASSERT_FALSE(mountPoint.empty()) << "the volume did not mount in the test process";
    const std::string folder = std::filesystem::path(mountPoint).parent_path();
    const std::string left = leftOverAfterAWhile(folder, mountPoint);
    EXPECT_EQ(left, "");
    if (!left.empty()) undoLeftOvers(mountPoint);
}

INSTANTIATE_TEST_SUITE_P(, MountCleanup, ::testing::ValuesIn(test_support::everyVolume()), nameOfVolume);

}  // namespace
}  // namespace volumes
