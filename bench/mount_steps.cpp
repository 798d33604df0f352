// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "mount_steps.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <memory>
#include <thread>

#include "job/rename_job.h"
#include "platform/qt/background_call.h"
#include "platform/qt/qt_runtime.h"
#include "support/own_mounts.h"
#include "ui/file_select_window.h"
#include "ui/main_window.h"

namespace bench {
namespace {

// Until the folders and drives the window asked about have answered, and their answers are shown.
void settleAnswers() {
    QDeadlineTimer deadline(std::chrono::seconds(30));
    // The outer loop runs again because handling the events that deliver answers may start further
    // background calls. Both loops share one deadline, so the whole wait ends after about 30
    // seconds even when a call never comes back.
    do {
        while (platform::qt::BackgroundCalls::inFlight() > 0 && !deadline.hasExpired()) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        QCoreApplication::processEvents();
    } while (platform::qt::BackgroundCalls::inFlight() > 0 && !deadline.hasExpired());
    // A plain processEvents() does not run deferred deletions posted at this loop level, so they
    // are sent by type. Otherwise closed windows would be destroyed during a later, timed step.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Returns the number of bytes read and drops the text. If the file cannot be opened, read() fails
// on -1 and the result is 0, which the caller turns into an exception.
std::size_t readMountTable() {
    std::size_t bytes = 0;
    const int file = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    char buffer[65536];
    for (ssize_t got; (got = ::read(file, buffer, sizeof buffer)) > 0;) bytes += static_cast<std::size_t>(got);
    ::close(file);
    return bytes;
}

void closeFileSelection(platform::qt::QtRuntime& runtime) {
    for (platform::qt::QtWindow* open : runtime.openWindows()) {
        // Windows are told apart by the address of their design, so the main window stays open
        // between rounds.
        if (&open->design() == &ui::file_select_window::design()) open->close();
    }
    settleAnswers();
}

}  // namespace

std::vector<MountsRun> measureOpeningAmongMounts(platform::qt::QtRuntime& runtime, std::string& skipped) {
    skipped = test_support::enterOwnMountNamespace();
    if (!skipped.empty()) return {};
    // The window opens where the program was started: an empty folder, so that only the
    // mounts make a difference.
    TempFolder start;
    // With a null buffer getcwd() allocates the result itself, hence the free() at the end.
    char* previous = ::getcwd(nullptr, 0);
    if (::chdir(start.path().c_str()) != 0) throw std::runtime_error("cannot enter " + start.path());

    std::vector<MountsRun> runs;
    {
        // Locals are destroyed in reverse order: the job and the windows' state first, then the
        // mounts below /media, and /media itself last. Keep `media` declared before `mounts`.
        test_support::Mounted media("quorvel-bench-media", "/media", "tmpfs");
        std::vector<std::unique_ptr<test_support::Mounted>> mounts;
        job::RenameJob job;
        job::initJob(job);
        ui::Ui ui{job, runtime};
        ui::main_window::show(ui);
        settleAnswers();
        for (std::size_t count : {std::size_t{0}, std::size_t{1000}, std::size_t{3000}}) {
            // Mounts are kept from one count to the next: the second pass adds m0 to m999, the
            // third m1000 to m2999.
            while (mounts.size() < count) {
                mounts.push_back(std::make_unique<test_support::Mounted>(
                    "quorvel-bench", "/media/m" + std::to_string(mounts.size()), "tmpfs"));
            }
            MountsRun run;
            run.mounts = count;
            for (int round = 0; round < QuickRounds; ++round) {
                run.opening.quorvel.add(timeOnce([&] {
                    ui::file_select_window::show(ui);
                    settleAnswers();
                }));
                // Closing stays outside the timed call, and gives the next round a window to open
                // anew.
                closeFileSelection(runtime);
                std::size_t bytes = 0;
                run.opening.bare.add(timeOnce([&] { bytes = readMountTable(); }));
                if (bytes == 0) throw std::runtime_error("the mount table is empty");
            }
            runs.push_back(run);
        }
        for (platform::qt::QtWindow* open : runtime.openWindows()) open->close();
        settleAnswers();
    }
    if (previous) (void)::chdir(previous);
    std::free(previous);
    return runs;
}

}  // namespace bench
