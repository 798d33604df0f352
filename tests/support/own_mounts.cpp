// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "support/own_mounts.h"

#include <dirent.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "support/mount_guard.h"
#include "support/process.h"
#include "support/volume.h"

namespace test_support {
namespace {

bool makeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    if (errno != EEXIST) throw std::system_error(errno, std::generic_category(), "mkdir " + path);
    return false;
}

bool isMounted(const std::string& mountPoint) {
    struct stat at {}, above {};
    // A mounted folder has another device number than its parent. The parent of "/tmp/a" is
    // "/tmp"; for "/mnt" the last slash is at 0, and one character is kept to give "/".
    const std::string parent = mountPoint.substr(0, mountPoint.rfind('/') == 0 ? 1 : mountPoint.rfind('/'));
    return ::stat(mountPoint.c_str(), &at) == 0 && ::stat(parent.c_str(), &above) == 0 && at.st_dev != above.st_dev;
}

}  // namespace

std::string enterOwnMountNamespace() {
    if (::geteuid() != 0) return "a mount namespace of its own needs root";
    if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
    // Nothing mounted here travels back to the rest of the machine.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return std::string("making mounts private: ") + std::strerror(errno);
    }
    return {};
}

Mounted::Mounted(const std::string& source, const std::string& mountPoint, const std::string& type, unsigned long flags,
                 const std::string& options)
    : mountPoint_(mountPoint) {
    madeFolder_ = makeFolder(mountPoint);
    if (::mount(source.c_str(), mountPoint.c_str(), type.empty() ? nullptr : type.c_str(), flags,
                options.empty() ? nullptr : options.c_str()) != 0) {
        // Kept before rmdir can overwrite errno. The destructor does not run after a throwing
        // constructor, so the folder is removed here.
        const int error = errno;
        if (madeFolder_) ::rmdir(mountPoint.c_str());
        throw std::system_error(error, std::generic_category(), "mount " + mountPoint);
    }
    mounted_ = true;
}

Mounted::~Mounted() {
    unmountNow();
    if (madeFolder_) ::rmdir(mountPoint_.c_str());
}

void Mounted::unmountNow() {
    // A failed unmount leaves mounted_ set, so the destructor tries again.
    if (mounted_ && ::umount2(mountPoint_.c_str(), MNT_DETACH) == 0) mounted_ = false;
}

StandInDaemon::StandInDaemon(const std::string& backing, const std::string& mountPoint)
    : guard_(std::make_unique<MountGuard>()), mountPoint_(mountPoint) {
    if (vfatStandInProgram().empty()) throw std::runtime_error("the vfat stand-in is not built");
    madeFolder_ = makeFolder(mountPoint);
    // The guard undoes the newest step first: it kills the daemon, then unmounts.
    guard_->unmountOnDeath(mountPoint);
    pid_ = spawn({vfatStandInProgram(), backing, mountPoint, "-f"});
    guard_->killOnDeath(pid_);
    // Up to 1000 rounds of 10 ms, about ten seconds, ending early once the mount shows or the
    // daemon ends.
    for (int wait = 0; wait < 1000 && !isMounted(mountPoint); ++wait) {
        if (waitFor(pid_, std::chrono::milliseconds(10)) != -2) {
            pid_ = -1;
            throw std::runtime_error("the vfat stand-in ended before it mounted " + mountPoint);
        }
    }
}

StandInDaemon::~StandInDaemon() {
    // A daemon still stopped could not act on the unmount and end by itself, and the wait below
    // would run out.
    if (pid_ > 0) ::kill(pid_, SIGCONT);
    ::umount2(mountPoint_.c_str(), MNT_DETACH);
    if (pid_ > 0 && waitFor(pid_, std::chrono::seconds(5)) == -2) killAndReap(pid_);
    if (madeFolder_) ::rmdir(mountPoint_.c_str());
}

std::vector<pid_t> processTree(pid_t root) {
    std::vector<std::pair<pid_t, pid_t>> parents;  // (pid, parent)
    if (DIR* proc = ::opendir("/proc")) {
        while (const dirent* entry = ::readdir(proc)) {
            // Entries of /proc that are not processes, such as "meminfo", turn into 0 and are
            // skipped.
            const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
            if (pid <= 0) continue;
            std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
            std::string line;
            std::getline(stat, line);
            // The command name stands in parentheses and may itself hold spaces or ")", so the
            // last one counts: "42 (a) b) S 7" leaves "S 7", the state and the parent.
            const std::size_t close = line.rfind(')');
            if (close == std::string::npos) continue;
            std::istringstream rest(line.substr(close + 2));
            char state = 0;
            pid_t parent = 0;
            rest >> state >> parent;
            parents.emplace_back(pid, parent);
        }
        ::closedir(proc);
    }
    std::vector<pid_t> tree{root};
    // The list grows while it is walked, hence the index: with 6 under 5 and 7 under 6, root 5
    // gives 5, 6, 7.
    for (std::size_t at = 0; at < tree.size(); ++at) {
        for (const auto& [pid, parent] : parents) {
            if (parent == tree[at]) tree.push_back(pid);
        }
    }
    return tree;
}

StoppedProcesses::StoppedProcesses(std::vector<pid_t> pids, std::chrono::seconds atMost)
    : pids_(std::move(pids)), guard_(std::make_unique<MountGuard>()) {
    for (pid_t pid : pids_) {
        // Told before the stop, so that no process is left stopped without the guard knowing it.
        guard_->killOnDeath(pid);
        ::kill(pid, SIGSTOP);
    }
    deadline_ = std::thread([this, atMost] {
        std::unique_lock lock(mutex_);
        // The condition is checked before waiting too, so a resume() that came before this thread
        // got here is not missed.
        if (resumeNow_.wait_for(lock, atMost, [this] { return resumed_; })) return;
        resumedByDeadline_ = true;
        for (pid_t pid : pids_) ::kill(pid, SIGCONT);
    });
}

StoppedProcesses::~StoppedProcesses() { resume(); }

void StoppedProcesses::resume() {
    {
        std::lock_guard lock(mutex_);
        if (!resumed_) {
            resumed_ = true;
            for (pid_t pid : pids_) ::kill(pid, SIGCONT);
        }
    }
    // The lock is released by now: the deadline thread needs it to leave its wait, and joining
    // while holding it would hang.
    resumeNow_.notify_all();
    // Joined once only, as the destructor calls resume() again after a test has.
    if (deadline_.joinable()) deadline_.join();
}

}  // namespace test_support
