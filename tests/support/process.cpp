// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace test_support {

// Starts programs for the tests, waits for them, ends them and collects what they wrote. spawn
// turns arguments and options into a fork and an execve, and the id it returns goes to waitFor, on
// which runCommand, stillRunning and stop build. An ended process is reaped once and its id must
// then be dropped, which stillRunning and stop do by setting it to -1. processesMarked looks for
// an environment entry instead, for processes whose id the caller does not have.
std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    // Root's tools live in the sbin folders, which a user's PATH often leaves out.
    folders += ":/usr/local/sbin:/usr/sbin:/sbin:/usr/local/bin:/usr/bin:/bin";
    std::istringstream list(folders);
    for (std::string folder; std::getline(list, folder, ':');) {
        if (folder.empty() || folder[0] != '/') continue;
        const std::string candidate = folder + "/" + name;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

pid_t spawn(const Arguments& arguments, const SpawnOptions& options) {
    // A name with a slash is taken as it stands, without a search. An empty list throws at at(0).
    const std::string program = arguments.at(0).find('/') == std::string::npos ? findProgram(arguments[0]) : arguments[0];
    if (program.empty()) throw std::runtime_error("no program " + arguments[0]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // Built before the fork: the child may only make async-signal-safe calls.
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view name(*entry, std::string_view(*entry).find('='));
        // An inherited variable gives way to an own entry of the same name, so that the program
        // does not get both. The added = keeps HOMEPAGE=x from replacing HOME.
        const bool replaced = std::any_of(options.environment.begin(), options.environment.end(),
                                          [&](const std::string& own) { return own.starts_with(std::string(name) + "="); });
        if (!replaced) entries.emplace_back(*entry);
    }
    entries.insert(entries.end(), options.environment.begin(), options.environment.end());
    std::vector<char*> envp;
    // These pointers lead into entries, which must not grow or change from here until the exec.
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);

    // A detached program's id comes back from the child in between, through this pipe.
    int detachedId[2] = {-1, -1};
    if (options.detached && ::pipe2(detachedId, O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe");
    }
    const pid_t pid = ::fork();
    if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        if (options.detached) {
            ::setsid();
            const pid_t adopted = ::fork();
            // adopted is 0 in the grandchild, which goes on to the exec. The child in between
            // reports the id and ends, also when the fork failed and the id is -1.
            if (adopted != 0) {
                const bool told = ::write(detachedId[1], &adopted, sizeof adopted) == static_cast<ssize_t>(sizeof adopted);
                ::_exit(adopted > 0 && told ? 0 : 1);
            }
        }
        const int null = ::open("/dev/null", O_RDWR);
        const int input = options.input >= 0 ? options.input : null;
        const int output = options.output >= 0 ? options.output : null;
        // dup2 leaves close-on-exec off on the new copies, so they survive the exec even when the
        // caller's descriptor would not.
        if (::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(output, 2) < 0) ::_exit(126);
        ::close_range(3, ~0U, 0);
        if (options.ownSession && !options.detached) ::setsid();
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    if (!options.detached) return pid;
    ::close(detachedId[1]);
    pid_t adopted = -1;
    // Blocks until the id arrives, or gives 0 bytes once no write end is open; the parent had to
    // close its own first for that.
    const bool told = ::read(detachedId[0], &adopted, sizeof adopted) == static_cast<ssize_t>(sizeof adopted);
    ::close(detachedId[0]);
    const int between = waitFor(pid, std::chrono::seconds(10));
    if (between == -2) killAndReap(pid);
    if (!told || between != 0) throw std::runtime_error("could not start " + arguments[0]);
    return adopted;
}

int waitFor(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 && errno != EINTR) return -1;
        // Checked after waitpid, so a timeout of zero still asks once; stillRunning relies on
        // that.
        if (std::chrono::steady_clock::now() >= deadline) return -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void killAndReap(pid_t pid) {
    // kill would take 0 as this process's own group and -1 as every process it may signal.
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

CommandResult runCommand(const Arguments& arguments, std::chrono::seconds timeout,
                         const std::vector<std::string>& environment) {
    CommandResult result;
    std::string name = (std::filesystem::temp_directory_path() / "quorvel-command-XXXXXX").string();
    const int output = ::mkostemp(name.data(), O_CLOEXEC);
    if (output < 0) throw std::system_error(errno, std::generic_category(), "output file");
    ::unlink(name.c_str());
    try {
        const pid_t pid = spawn(arguments, {.output = output, .environment = environment});
        result.exitCode = waitFor(pid, timeout);
        if (result.exitCode == -2) {
            killAndReap(pid);
            // The process is reaped by now, so -2 for still running no longer fits; callers see
            // -1, as for one ended by a signal.
            result.exitCode = -1;
            result.output = "(did not finish in time) ";
        }
    } catch (...) {
        ::close(output);
        throw;
    }
    char buffer[4096];
    ssize_t got = 0;
    // The program's descriptors share this one's file offset, which its writes have moved, so
    // reading counts from an offset of its own. 5000 bytes come as 4096 at 0 and 904 at 4096; the
    // read at 5000 gives 0 and ends the loop.
    for (off_t offset = 0; (got = ::pread(output, buffer, sizeof buffer, offset)) > 0; offset += got) {
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(output);
    return result;
}

void mustRun(const Arguments& arguments) {
    const CommandResult result = runCommand(arguments);
    if (result.exitCode == 0) return;
    std::string command;
    for (const std::string& argument : arguments) command += argument + " ";
    throw std::runtime_error(command + "exited with " + std::to_string(result.exitCode) + ": " + result.output);
}

bool stillRunning(pid_t& pid) {
    // Any result but -2 means that there is nothing left to wait for.
    if (pid > 0 && waitFor(pid, {}) != -2) pid = -1;
    return pid > 0;
}

void stop(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    if (waitFor(pid, std::chrono::seconds(10)) == -2) killAndReap(pid);
    pid = -1;
}

bool waitUntil(const std::function<bool()>& ready, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // ready() is asked before the clock, so it runs at least once even with a timeout of zero.
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::vector<pid_t> processesMarked(const std::string& entry) {
    std::vector<pid_t> marked;
    std::error_code error;
    for (std::filesystem::directory_iterator process("/proc", error), end; !error && process != end;
         process.increment(error)) {
        const std::string name = process->path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string environment = contentOfFile(process->path() / "environ");
        std::size_t at = 0;
        // With A=1 and B=2, each ended by a zero byte, next is 3, then at is 4 and next 7. Whole
        // entries are compared, so A=1 does not match A=10.
        for (std::size_t next; (next = environment.find('\0', at)) != std::string::npos; at = next + 1) {
            if (environment.compare(at, next - at, entry) == 0) {
                marked.push_back(std::stoi(name));
                break;
            }
        }
    }
    return marked;
}

std::string contentOfFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    // Copies to the end of the stream instead of asking for a size, which files in /proc report as
    // 0.
    content << file.rdbuf();
    return content.str();
}

}  // namespace test_support
