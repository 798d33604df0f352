// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// Measures Quorvel against bare loops doing the same work, in one run, and compares the two
// by their ratio (plus how each step grows from 10k to 100k files): first the renaming
// engine alone, then the same work through the real Qt binding with the windows shown.
// Absolute times depend on the machine and are shown for reading the ratios only.

#include <stdlib.h>
#include <sys/resource.h>

#include <QApplication>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "bare_loops.h"
#include "bench_support.h"
#include "engine_steps.h"
#include "memory_steps.h"
#include "mount_steps.h"
#include "platform/posix/posix_volumes.h"
#include "platform/qt/qt_runtime.h"
#include "startup_steps.h"
#include "volume_steps.h"
#include "window_steps.h"

namespace {

using bench::SizeRun;
using bench::Timing;

// The file list of a folder of its own.
Timing refillOf(platform::qt::QtRuntime& runtime, const bench::Names& names) {
    bench::TempFolder folder;
    bench::createFiles(bench::pathsIn(folder.path(), names));
    return bench::measureRefill(runtime, folder.path(), names);
}

// Every step on a folder of numbered names, or only its file list's refill; then the refill
// of folders of other names.
SizeRun measure(platform::qt::QtRuntime& runtime, std::size_t files, bool refillsOnly) {
    SizeRun run;
    run.files = files;
    {
        bench::TempFolder folder;
        const std::string& directory = folder.path();
        const bench::Names bNames = bench::withExtension(bench::numberedNames("B", files));
        const bench::Names aNames = bench::withExtension(bench::numberedNames("A", files));
        bench::createFiles(bench::pathsIn(directory, bNames));
        if (refillsOnly) {
            run.refill = bench::measureRefill(runtime, directory, bNames);
        } else {
            bench::measureEngine(run, directory, bNames, aNames);
            bench::measureWindows(run, runtime, directory, bNames, aNames);
        }
    }
    run.asciiRefill = refillOf(runtime, bench::asciiNames(files));
    if (files <= bench::ChineseFiles) run.chineseRefill = refillOf(runtime, bench::chineseNames(files));
    return run;
}

struct Step {
    const char* name;
    Timing SizeRun::*timing;
    double targetRatio;  // 0: none
};

constexpr int StepWidth = 28;

// Each size's time and ratio; the target is judged at the largest size. Then the growth from
// one size to the next, ten times the files each: about 10 where a step is linear.
void printStep(const Step& step, const std::vector<SizeRun>& runs) {
    std::size_t largest = runs.size();
    while (largest > 0 && !(runs[largest - 1].*step.timing).measured()) --largest;
    for (std::size_t at = 0; at < runs.size(); ++at) {
        const SizeRun& run = runs[at];
        const Timing& t = run.*step.timing;
        if (!t.measured()) continue;
        char note[32] = "";
        if (step.targetRatio > 0 && at + 1 == largest) {
            std::snprintf(note, sizeof note, "%s %.2fx", t.ratio() > step.targetRatio ? "ABOVE" : "<=",
                          step.targetRatio);
        }
        std::printf("%-*s| %7zu | %10.3f | %10.3f | %6.2fx %-12s|", StepWidth, step.name, run.files,
                    t.quorvel.seconds * 1e3, t.bare.seconds * 1e3, t.ratio(), note);
        if (at > 0 && (runs[at - 1].*step.timing).measured()) {
            const double growth = t.quorvel.seconds / (runs[at - 1].*step.timing).quorvel.seconds;
            std::printf(" %6.1f%s", growth, growth > 20.0 ? "  NOT LINEAR" : "");
        }
        std::printf("\n");
    }
}

// Where the volume lacks RENAME_NOREPLACE the engine first has the kernel check that each new
// name is free (a no-replace rename that the volume refuses): one more request per file than
// the bare loop makes.
void printVolumeSection(const std::vector<bench::VolumeRun>& runs, std::size_t files) {
    std::printf("the engine's walk on a mounted volume, against plain rename(2) there\n");
    for (const bench::VolumeRun& run : runs) {
        if (!run.skipped.empty()) {
            std::printf("%-*s| %7zu | skipped: %s\n", StepWidth, run.step.c_str(), files, run.skipped.c_str());
            continue;
        }
        const double target = run.lacksNoReplace ? 1.50 : 1.10;
        char note[32];
        std::snprintf(note, sizeof note, "%s %.2fx", run.walk.ratio() > target ? "ABOVE" : "<=", target);
        std::printf("%-*s| %7zu | %10.3f | %10.3f | %6.2fx %-12s| %s, best of %d rounds\n", StepWidth,
                    run.step.c_str(), files, run.walk.quorvel.seconds * 1e3, run.walk.bare.seconds * 1e3,
                    run.walk.ratio(), note,
                    run.lacksNoReplace ? "no RENAME_NOREPLACE: a check per file" : "RENAME_NOREPLACE", run.rounds);
    }
}

// Reading the table once per volume, or asking every volume in it, made the opening grow with
// the square of the mounts: 1,000 mounts took over a second.
void printMountsSection(const std::vector<bench::MountsRun>& runs, const std::string& skipped) {
    std::printf("opening the file-selection window among mounts, against one read of the mount table\n");
    if (!skipped.empty()) {
        std::printf("%-*s| skipped: %s\n", StepWidth, "open among mounts", skipped.c_str());
        return;
    }
    for (const bench::MountsRun& run : runs) {
        const bool judged = run.mounts == 1000;
        std::printf("%-*s| %7zu | %10.3f | %10.3f | %6.2fx %-12s|", StepWidth, "open among mounts", run.mounts,
                    run.opening.quorvel.seconds * 1e3, run.opening.bare.seconds * 1e3, run.opening.ratio(),
                    judged ? (run.opening.quorvel.seconds > 0.3 ? "ABOVE 300 ms" : "<= 300 ms") : "");
        if (run.mounts == 3000 && runs.size() > 1) {
            const double scale = run.opening.quorvel.seconds / runs[1].opening.quorvel.seconds;
            std::printf(" %6.1f from 1,000%s", scale, scale > 6.0 ? "  NOT LINEAR" : "");
        }
        std::printf("\n");
    }
}

void printSection(const char* title, std::initializer_list<Step> steps, const std::vector<SizeRun>& runs) {
    std::printf("%s\n", title);
    for (const Step& step : steps) printStep(step, runs);
}

}  // namespace

void printMemory(const std::vector<bench::MemoryRun>& runs) {
    std::printf("\nthe whole program's peak memory through one job (its own process), MiB after each step\n");
    std::printf("%-*s", StepWidth, "step");
    for (const bench::MemoryRun& run : runs) std::printf("| %9zu files ", run.files);
    std::printf("\n");
    for (std::size_t step = 0; step < runs.front().peakAfter.size(); ++step) {
        std::printf("%-*s", StepWidth, runs.front().peakAfter[step].first.c_str());
        for (const bench::MemoryRun& run : runs) {
            const long peak = run.peakAfter[step].second;
            const long before = step == 0 ? 0 : run.peakAfter[step - 1].second;
            std::printf("| %7.1f (+%5.1f) ", peak / 1024.0, (peak - before) / 1024.0);
        }
        std::printf("\n");
    }
    for (const bench::MemoryRun& run : runs) {
        const double target = run.files >= 1'000'000 ? 128 : 60;
        const double peak = run.peakAfter.back().second / 1024.0;
        std::printf("peak at %zu files: %.1f MiB %s %.0f MiB, %.0f bytes per file\n", run.files, peak,
                    peak > target ? "ABOVE" : "<=", target, peak * 1024 * 1024 / static_cast<double>(run.files));
    }
}

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--memory-job") {
        return bench::runMemoryJob(argc, argv, std::stoul(argv[2]), argv[3]);
    }
    if (argc == 3 && std::string(argv[1]) == "--startup-child") return bench::runStartupChild(argc, argv);
    // The memory of whole jobs, each in a process of its own: the same program, started anew.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    const auto measureMemory = [&] {
        printMemory({bench::measureMemory(program, 100'000), bench::measureMemory(program, 1'000'000)});
    };
    if (argc == 2 && std::string(argv[1]) == "--memory") {
        measureMemory();
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--startup") {
        try {
            bench::printStartup(bench::measureStartup(program));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "quorvel_bench: %s\n", error.what());
            return 1;
        }
        return 0;
    }
    // Only the steps measured at each number of files, or at the one given: no start-up,
    // volumes, mounts or memory; or only the file list's refills.
    const bool refillsOnly = argc >= 2 && std::string(argv[1]) == "--refills";
    const bool stepsOnly = refillsOnly || (argc >= 2 && std::string(argv[1]) == "--steps");
    std::vector<std::size_t> sizes{10'000, 100'000, bench::Million};
    if (stepsOnly && argc == 3) sizes = {std::stoul(argv[2])};
    // The windows are built and painted off screen, with no display needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    try {
        // First, while nothing else of the benchmark runs.
        const bench::StartupRun startup = stepsOnly ? bench::StartupRun{} : bench::measureStartup(program);
        // The lists in the order of a Chinese desktop, Quorvel's users': through the collation's
        // ways, not the order by bytes of the C locale. Read once, at the first list.
        ::setenv("LC_ALL", "zh_CN.UTF-8", 1);
        platform::qt::QtRuntime runtime(application, std::make_shared<platform::posix::PosixVolumes>());
        std::vector<SizeRun> runs;
        for (const std::size_t files : sizes) {
            runs.push_back(measure(runtime, files, refillsOnly));
        }
        std::printf("%-*s| %7s | %10s | %10s | %-20s| %s\n", StepWidth, "step", "files", "quorvel ms", "bare ms",
                    "ratio to bare", "growth x10 files");
        std::printf("%s+---------+------------+------------+---------------------+-----------------\n",
                    std::string(StepWidth, '-').c_str());
        if (refillsOnly) {
            printSection("the file list's refill (zh_CN.UTF-8), windows shown (offscreen)",
                         {{"numbered names", &SizeRun::refill, 1.50},
                          {"ASCII names", &SizeRun::asciiRefill, 1.50},
                          {"Chinese names", &SizeRun::chineseRefill, 2.50}},
                         runs);
            return 0;
        }
        printSection("engine alone", {{"rename walk", &SizeRun::walk, 1.05}, {"scan", &SizeRun::scan, 0},
                                      {"numbering", &SizeRun::numbering, 0},
                                      {"forecast (vs numbering+ls)", &SizeRun::forecast, 2.00},
                                      {"undo (vs the walk)", &SizeRun::undo, 1.10}},
                     runs);
        printSection("through the Qt binding, windows shown (offscreen)",
                     {{"rename walk", &SizeRun::windowWalk, 1.30},
                      {"import into table", &SizeRun::tableImport, 2.00},
                      {"file list refill", &SizeRun::refill, 1.50},
                      {"refill, ASCII names", &SizeRun::asciiRefill, 1.50},
                      {"refill, Chinese names", &SizeRun::chineseRefill, 2.50},
                      {"select all", &SizeRun::selectAll, 0},
                      {"import chosen", &SizeRun::chosenImport, 2.00}},
                     runs);
        if (stepsOnly) return 0;
        const std::vector<bench::VolumeRun> volumes = bench::measureVolumes(10'000);
        // Last: it leaves the benchmark in a mount namespace of its own.
        std::string mountsSkipped;
        const std::vector<bench::MountsRun> mounts = bench::measureOpeningAmongMounts(runtime, mountsSkipped);
        printVolumeSection(volumes, 10'000);
        printMountsSection(mounts, mountsSkipped);

        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const double peakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0;  // ru_maxrss is in KiB
        std::printf("\npeak memory (ru_maxrss): %.1f MiB, %.0f bytes per file at %zu files "
                    "(whole process, bare loops' data included)\n",
                    peakBytes / (1024.0 * 1024.0), peakBytes / static_cast<double>(runs.back().files),
                    runs.back().files);
        std::printf("best of %d rename rounds and %d rounds of the other steps (%d and %d at %zu files); ms shown only "
                    "to read the ratios\n",
                    bench::RenameRounds, bench::QuickRounds, bench::renameRoundsFor(bench::Million),
                    bench::quickRoundsFor(bench::Million), bench::Million);
        measureMemory();
        bench::printStartup(startup);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quorvel_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
