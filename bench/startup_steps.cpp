// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "startup_steps.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/start.h"
#include "bare_loops.h"
#include "bench_support.h"
#include "support/process.h"

// Times how long a program takes from its fork to its first exposed window, by running this
// benchmark again as a child process. measureStartup starts a bus and an X server, builds the
// children's environment from what the two announce, and calls startOnce for each start. The child
// enters runStartupChild, where ReportsFirstWindow writes one line with a clock reading and the
// peak memory to a pipe and ends the process. The parent subtracts its own reading, taken just
// before the fork, and printStartup later reduces the collected values to medians and best times.
extern char** environ;

namespace bench {
namespace {

using namespace std::chrono_literals;

// A reading since the clock's epoch, not since the start of this process, so that the parent can
// subtract its own reading from the one a child prints.
long long nowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Reports the first exposure of a window once Qt has handled it: by then the window is
// mapped and its first picture painted.
class ReportsFirstWindow final : public QApplication {
public:
    using QApplication::QApplication;

    // The report comes after the base class has delivered the event, so the painting done in
    // answer to the exposure is part of the measured time.
    bool notify(QObject* receiver, QEvent* event) override {
        const bool exposure = event->type() == QEvent::Expose;
        const bool handled = QApplication::notify(receiver, event);
        if (exposure) {
            // Qt also sends Expose when a window stops being visible, and to receivers that are
            // not a QWindow; neither counts as a first window.
            if (auto* window = qobject_cast<QWindow*>(receiver); window && window->isExposed()) {
                std::printf("first-window %lld %ld\n", nowNanoseconds(), peakResidentKiB());
                std::fflush(stdout);
                // Ends at once, without destructors or Qt's shutdown, so that the parent does not
                // wait for them. _Exit need not flush stdio, hence the fflush before it.
                std::_Exit(0);
            }
        }
        return handled;
    }
};

// The pointers lead into the strings' own buffers: the vector passed in must outlive the result
// and stay unchanged. The closing null pointer is what execve needs to find the end.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& string : strings) pointers.push_back(string.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts a program with `pipeEnd` as its descriptor `target`, /dev/null as the standard ones
// (but `target`), and nothing else open. It ends with the benchmark, however that ends.
pid_t startWith(std::vector<std::string> arguments, std::vector<std::string> environment, int pipeEnd, int target) {
    // Both arrays are built before the fork because building them allocates memory, which the
    // child must not do before its exec.
    std::vector<char*> argv = pointersTo(arguments);
    std::vector<char*> envp = pointersTo(environment);
    // Taken before the fork so that the child can notice a parent that died before prctl took
    // effect; no death signal would come for that one.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) ::_exit(126);
        // Both ends move above `target` first, so that neither lands on the other's place.
        const int null = ::fcntl(::open("/dev/null", O_RDWR | O_CLOEXEC), F_DUPFD_CLOEXEC, 10);
        // Descriptors from 10 up, closed on exec. The copies dup2 makes below do not inherit that
        // flag, so just those reach the new program.
        const int pipe = ::fcntl(pipeEnd, F_DUPFD_CLOEXEC, 10);
        if (null < 0 || pipe < 0 || ::dup2(pipe, target) < 0) ::_exit(126);
        // With target 1, descriptors 0 and 2 become /dev/null and closing starts at 3; with target
        // 3, all of 0 to 2 do and closing starts at 4.
        for (int standard = 0; standard <= 2; ++standard) {
            if (standard != target && ::dup2(null, standard) < 0) ::_exit(126);
        }
        ::close_range(std::max(target, 2) + 1, ~0U, 0);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // A failed exec does not show here: the caller sees it as a pipe that closes without a line.
    return pid;
}

std::vector<std::string> currentEnvironment() {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
    return environment;
}

struct Pipe {
    int read = -1, write = -1;
    Pipe() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
        read = ends[0];
        write = ends[1];
    }
    ~Pipe() {
        closeWrite();
        if (read >= 0) ::close(read);
    }
    // May be called repeatedly: readLines closes the end early, and the destructor then finds -1.
    void closeWrite() {
        if (write >= 0) ::close(write);
        write = -1;
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    // The first `count` lines, or less when the writers close their ends or the time is up.
    std::string readLines(int count, std::chrono::milliseconds timeout) {
        // While this process holds a write end, read() never reports the end of the data, and a
        // child that died silently would cost the whole timeout.
        closeWrite();
        std::string text;
        const Clock::time_point giveUp = Clock::now() + timeout;
        // Counts newlines, not reads, as a line can arrive in pieces. The result may hold more
        // than `count` lines, or an unfinished last one.
        while (std::count(text.begin(), text.end(), '\n') < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - Clock::now());
            if (left <= 0ms) break;
            pollfd ready{read, POLLIN, 0};
            const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
            if (polled < 0 && errno == EINTR) continue;
            if (polled <= 0) break;
            char chunk[512];
            const ssize_t got = ::read(read, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            text.append(chunk, static_cast<std::size_t>(got));
        }
        return text;
    }
};

void endProcess(pid_t pid) {
    // kill() takes 0 as the own process group and -1 as every process it may signal, so the -1 of
    // a server that never started must not get through.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    if (test_support::waitFor(pid, 5s) == -2) test_support::killAndReap(pid);
}

// A server of our own for the length of the measurement (a D-Bus session bus, an X server
// without a desktop), which writes where it takes connections, in one line, to its descriptor 3
// once it does. Nothing where it is not installed or does not start.
class OwnServer {
public:
    explicit OwnServer(std::vector<std::string> command) {
        // An empty program path leaves pid_ at -1 and the announcement empty, the same state as
        // after a failed start.
        if (command.front().empty()) return;
        Pipe told;
        pid_ = startWith(std::move(command), currentEnvironment(), told.write, 3);
        const std::string line = told.readLines(1, 10s);
        // Without the newline the announcement may be cut short, so the server is ended rather
        // than used.
        if (line.find('\n') == std::string::npos) {
            endProcess(pid_);
            pid_ = -1;
            return;
        }
        announced_ = line.substr(0, line.find('\n'));
    }
    ~OwnServer() { endProcess(pid_); }
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    const std::string& announced() const { return announced_; }  // empty: none started

private:
    pid_t pid_ = -1;
    std::string announced_;
};

// This environment with the display and the bus given, and nothing that would point Qt elsewhere.
std::vector<std::string> childEnvironment(const std::string& display, const std::string& bus) {
    std::vector<std::string> environment;
    for (const std::string& entry : currentEnvironment()) {
        bool replaced = false;
        // Each name includes its "=", so that variables merely beginning alike are kept. The old
        // entries go even when nothing replaces them: an empty `bus` leaves the child without a
        // bus address.
        for (std::string_view name :
             {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "DBUS_SESSION_BUS_ADDRESS="}) {
            replaced = replaced || entry.starts_with(name);
        }
        if (!replaced) environment.push_back(entry);
    }
    if (display.empty()) {
        environment.emplace_back("QT_QPA_PLATFORM=offscreen");
    } else {
        environment.emplace_back("QT_QPA_PLATFORM=xcb");
        environment.emplace_back("DISPLAY=" + display);
    }
    if (!bus.empty()) environment.emplace_back("DBUS_SESSION_BUS_ADDRESS=" + bus);
    return environment;
}

void startOnce(const std::string& program, const char* kind, const std::vector<std::string>& environment,
               Starts* into) {
    Pipe told;
    const long long started = nowNanoseconds();
    const pid_t child = startWith({program, "--startup-child", kind}, environment, told.write, 1);
    const std::string text = told.readLines(1, 60s);
    long long shown = 0;
    long peak = 0;
    const bool reported = std::sscanf(text.c_str(), "first-window %lld %ld", &shown, &peak) == 2;
    // The child is reaped before `require` can throw, so a failed start leaves no process behind.
    if (test_support::waitFor(child, 10s) == -2) test_support::killAndReap(child);
    require(reported, "a start-up showed no window");
    // Null for the warm-up starts, which must show a window too but record nothing.
    if (into) {
        into->seconds.push_back(static_cast<double>(shown - started) * 1e-9);
        into->peakKiB.push_back(peak);
    }
}

// Sorts a copy, so the caller's values keep their order. Needs at least one value; 15 values give
// the eighth smallest, an even count the upper of the middle two.
template <typename Value>
Value median(std::vector<Value> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double best(const std::vector<double>& seconds) { return *std::min_element(seconds.begin(), seconds.end()); }

}  // namespace

StartupRun measureStartup(const std::string& program) {
    StartupRun run;
    const OwnServer bus({test_support::findProgram("dbus-daemon"), "--session", "--nofork", "--nosyslog",
                         "--print-address=3"});
    const OwnServer server({test_support::findProgram("Xvfb"), "-displayfd", "3", "-screen", "0", "1280x1024x24",
                            "-nolisten", "tcp"});
    // Xvfb announces only the display's number: "99" becomes ":99".
    const std::string display = server.announced().empty() ? std::string() : ":" + server.announced();
    const std::vector<std::string> environment = childEnvironment(display, bus.announced());
    run.where = display.empty() ? "offscreen (no X server started)" : "X server Xvfb " + display;
    run.where += bus.announced().empty() ? ", no session bus (no dbus-daemon started)" : ", a session bus of its own";
    const std::pair<const char*, Starts*> kinds[] = {
        {"quorvel", &run.quorvel}, {"minimal", &run.minimal}, {"minimal-text", &run.minimalWithText}};
    // One start of each first, untimed, so that all find the libraries in the page cache.
    for (const auto& [kind, starts] : kinds) startOnce(program, kind, environment, nullptr);
    // Each round starts with the next one, so that none always follows the same.
    for (int round = 0; round < StartupRounds; ++round) {
        // With three kinds and 15 rounds, each kind goes first in five of them.
        for (std::size_t turn = 0; turn < std::size(kinds); ++turn) {
            const auto& [kind, starts] = kinds[(round + turn) % std::size(kinds)];
            startOnce(program, kind, environment, starts);
        }
    }
    return run;
}

void printStartup(const StartupRun& run) {
    constexpr double Target = 1.30;
    constexpr int StepWidth = 28;
    std::printf("\nstart-up to the first window exposed, each start a fresh process\n(%s; %d starts of each, "
                "taking turns)\n",
                run.where.c_str(), StartupRounds);
    std::printf("%-*s| %10s | %10s | %-20s|\n", StepWidth, "step", "quorvel ms", "other ms", "ratio to other");
    // A judged row compares the ratio with Target: 280 ms against 200 ms gives 1.40x and "ABOVE
    // 1.30x", 240 ms gives 1.20x and "<= 1.30x". The verdict is only printed.
    const auto row = [&](const char* name, double quorvel, double other, bool judged, const char* against) {
        const double ratio = quorvel / other;
        char note[32] = "";
        if (judged) std::snprintf(note, sizeof note, "%s %.2fx", ratio > Target ? "ABOVE" : "<=", Target);
        std::printf("%-*s| %10.1f | %10.1f | %6.2fx %-12s| %s\n", StepWidth, name, quorvel * 1e3, other * 1e3, ratio,
                    note, against);
    };
    row("first window (median)", median(run.quorvel.seconds), median(run.minimal.seconds), true,
        "against a minimal Qt Widgets window");
    row("first window (best)", best(run.quorvel.seconds), best(run.minimal.seconds), false,
        "against a minimal Qt Widgets window");
    row("first window (median)", median(run.quorvel.seconds), median(run.minimalWithText.seconds), false,
        "against the same window with one Chinese label (not judged)");
    std::printf("resident at the first window (VmHWM, median): quorvel %.1f MiB, minimal window %.1f MiB, "
                "with a Chinese label %.1f MiB\n",
                static_cast<double>(median(run.quorvel.peakKiB)) / 1024.0,
                static_cast<double>(median(run.minimal.peakKiB)) / 1024.0,
                static_cast<double>(median(run.minimalWithText.peakKiB)) / 1024.0);
}

// Reads argv[2] unchecked, so the caller must have made sure that it is there. A start that
// reports ends inside notify(); returning from here means that no window was reported.
int runStartupChild(int argc, char** argv) {
    if (std::string_view(argv[2]) == "quorvel") {
        app::startQuorvel<ReportsFirstWindow>(argc, argv);
        return 0;
    }
    ReportsFirstWindow application(argc, argv);
    QWidget window;
    if (std::string_view(argv[2]) == "minimal-text") {
        // Created before show(), so that the first picture includes the text and the cost of its
        // fonts. The window owns the label.
        auto* label = new QLabel(QString::fromUtf8("欢迎使用批量改名"), &window);
        label->move(10, 10);
    }
    window.show();
    return application.exec();
}

}  // namespace bench
