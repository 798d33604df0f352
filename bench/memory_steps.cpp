// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "memory_steps.h"

#include <malloc.h>

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "bare_loops.h"
#include "bench_support.h"
#include "job/status_texts.h"
#include "platform/posix/heap.h"
#include "platform/posix/posix_volumes.h"
#include "platform/qt/qt_runtime.h"
#include "ui/auto_number_dialog.h"
#include "ui/file_select_window.h"
#include "ui/main_window.h"
#include "window_driving.h"

namespace bench {
namespace {

using platform::qt::QtRuntime;
using platform::qt::QtWindow;

// Peak memory counts from here on: what building the fixture took does not count, nor the heap
// it left free.
void resetPeak() {
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Prints one line such as "refill 51200", which measureMemory reads back in the parent process.
// The step must therefore be one word of at most 63 characters. The figure is the peak so far, not
// the step's own use: a step that stays below an earlier peak repeats the same number.
void report(const char* step) {
    settle();
    std::printf("%s %ld\n", step, peakResidentKiB());
    std::fflush(stdout);
}

}  // namespace

// Runs in the child process that measureMemory starts: it drives one job through the real windows,
// from choosing the folder to renaming, and reports after each step. Each step works on what the
// one before left in the job, so their order is fixed.
int runMemoryJob(int argc, char** argv, std::size_t files, const std::string& folder) {
    // Set before the QApplication is built, because Qt picks its platform plugin there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::posix::returnLargeBlocksWhenFreed();
    QApplication application(argc, argv);
    // The check of the last row below uses files - 1, which would wrap around at zero.
    require(files > 0, "a job needs files");
    QtRuntime runtime(application, std::make_shared<platform::posix::PosixVolumes>());
    job::RenameJob job;
    job::initJob(job);
    ui::Ui ui{job, runtime};
    // The peak restarts from the memory resident now, not from zero, so what Qt, the runtime and
    // the job still hold stays in every figure.
    resetPeak();

    ui::main_window::show(ui);
    QtWindow& main = openWindow(runtime, ui::main_window::design());
    report("start");

    ui::file_select_window::show(ui);
    QtWindow& chooser = openWindow(runtime, ui::file_select_window::design());
    chooser.directoryBox(ui::file_select_window::DirectoryBox).setPath(folder);
    platform::ComboBox& patterns = chooser.comboBox(ui::file_select_window::PatternBox);
    for (std::size_t index = 0; index < patterns.itemCount(); ++index) {
        if (patterns.itemText(static_cast<int>(index)) == "*.*") patterns.select(static_cast<int>(index));
    }
    // The folder is read off the event loop: the list fills in when the listing is done.
    const platform::ListBox& list = chooser.listBox(ui::file_select_window::FileList);
    const Clock::time_point giveUp = Clock::now() + std::chrono::minutes(5);
    while (list.itemCount() < files && Clock::now() < giveUp) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
    }
    // Catches both ways out of the loop: the five minutes ran out with files missing, or the list
    // holds more than expected.
    require(list.itemCount() == files, "the file list misses files");
    report("refill");
    click(chooser, ui::file_select_window::SelectAllButton);
    report("select-all");
    click(chooser, ui::file_select_window::OkButton);
    require(job.SelectedNames.size() == files, "the import missed files");
    report("import");

    click(main, ui::main_window::AutoNumberButton);
    click(openWindow(runtime, ui::auto_number_dialog::design()), ui::auto_number_dialog::OkButton);
    report("numbering");
    click(main, ui::main_window::RenameButton);
    // Only the last row is looked at here, as a sign that the walk got to the end.
    require(job.RenameTable.cell(files - 1, job::ColResult) == job::RenameSucceeded, "the walk failed a rename");
    report("rename-walk");
    return 0;
}

MemoryRun measureMemory(const std::string& program, std::size_t files) {
    MemoryRun run;
    run.files = files;
    // Made here, so that what making the files takes stays out of the job's process.
    TempFolder folder;
    createFiles(pathsIn(folder.path(), withExtension(numberedNames("B", files))));
    // The program gets three arguments, as in "--memory-job 100000 folder", which is the form main
    // tests for before anything else.
    const std::string command = program + " --memory-job " + std::to_string(files) + " " + folder.path();
    FILE* job = ::popen(command.c_str(), "r");
    require(job != nullptr, "cannot start the memory job");
    char step[64];
    long peak = 0;
    while (std::fscanf(job, "%63s %ld", step, &peak) == 2) run.peakAfter.emplace_back(step, peak);
    // pclose waits for the child to end, so the folder is not removed while the job still uses it.
    // A non-zero status discards the steps read so far by throwing.
    require(::pclose(job) == 0, "the memory job failed");
    return run;
}

}  // namespace bench
