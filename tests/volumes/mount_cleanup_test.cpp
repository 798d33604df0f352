// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// Every mount a test makes is undone, with the processes, loop devices and folders it took:
// when the test throws while the volume is still busy, and when the test process is killed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST_P(MountCleanup, UndoesEverythingWhenTheTestProcessIsKilled) {
    int report[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    const pid_t test = ::fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        try {
            // Never destroyed: the process dies with the volume mounted.
            auto* volume = new test_support::Volume(GetParam());
            const std::string line = volume->mountPoint() + "\n";
            if (::write(report[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(1);
        } catch (...) {
            ::_exit(1);
        }
        ::pause();
        ::_exit(0);
    }
    ::close(report[1]);
    std::string mountPoint;
    pollfd readable{report[0], POLLIN, 0};
    char byte = 0;
    while (::poll(&readable, 1, 60'000) == 1 && ::read(report[0], &byte, 1) == 1 && byte != '\n') mountPoint += byte;
    ::close(report[0]);
    test_support::killAndReap(test);
    ASSERT_FALSE(mountPoint.empty()) << "the volume did not mount in the test process";
    const std::string folder = std::filesystem::path(mountPoint).parent_path();
    EXPECT_EQ(leftOverAfterAWhile(folder, mountPoint), "");
}

INSTANTIATE_TEST_SUITE_P(, MountCleanup, ::testing::ValuesIn(test_support::everyVolume()), nameOfVolume);

}  // namespace
}  // namespace volumes
