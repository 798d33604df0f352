// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// kill -9 of a real rename walk at random instants, on each kind of volume: afterwards a
// person must find every file under exactly one name (its old name, its new name, or a
// visible temporary name that begins with its old name and "~"), with its content. Where
// the volume lacks RENAME_NOREPLACE, the one file in flight may also be left under both its
// old and its new name (a hard link claimed the new one), or beside one empty placeholder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <random>
#include <thread>

#include "on_volume.h"
#include "support/entries.h"
#include "support/process.h"

namespace volumes {
namespace {

using Clock = std::chrono::steady_clock;
using test_support::entryNames;

struct Entry {
    std::string oldName;
    std::string newName;  // what the walk's numbering gives it
    bool isFolder = false;
    std::string content() const { return isFolder ? "folder: inside.jpg" : "file " + oldName; }
};

// Files whose new names differ only in case (two steps through a temporary name where lookups
// ignore case), files moving to free names, and a folder: every kind of step the walk takes.
std::vector<Entry> plannedEntries(int perGroup) {
    const auto numbered = [](const char* prefix, int number, const char* extension = ".txt") {
        char name[32];
        std::snprintf(name, sizeof name, "%s%03d%s", prefix, number, extension);
        return std::string(name);
    };
    std::vector<Entry> entries;
    for (int i = 1; i <= perGroup; ++i) entries.push_back({numbered("a", i), numbered("A", i)});
    for (int i = 1; i <= perGroup; ++i) entries.push_back({numbered("b", i), numbered("A", perGroup + i)});
    entries.push_back({"c_folder", numbered("A", 2 * perGroup + 1, ""), true});
    return entries;
}

class VolumeKill : public OnVolume {
protected:
    const std::vector<Entry> entries = plannedEntries(40);

    void populate(const std::string& directory) {
        for (const Entry& entry : entries) {
            if (entry.isFolder) {
                ASSERT_EQ(::mkdir((directory + "/" + entry.oldName).c_str(), 0755), 0);
                ASSERT_TRUE(test_support::createFile(directory + "/" + entry.oldName + "/inside.jpg", "inside"));
            } else {
                ASSERT_TRUE(test_support::createFile(directory + "/" + entry.oldName, entry.content()));
            }
        }
    }

    // Whether rename(2) here lacks RENAME_NOREPLACE, so that the engine claims targets with
    // placeholders first.
    bool lacksNoReplace() {
        const std::string from = folder->pathOf("probe-from"), to = folder->pathOf("probe-to");
        EXPECT_TRUE(test_support::createFile(from, ""));
        const bool lacks = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0 && errno == EINVAL;
        ::unlink(from.c_str());
        ::unlink(to.c_str());
        return lacks;
    }

    struct Kill {
        std::size_t afterFiles;  // the kill falls in the rename of the file after these
        std::chrono::microseconds into;
    };
    struct Run {
        double walkSeconds = 0;
        int exitCode = -1;
        std::string errors;
        bool killedMidWalk = false;
    };

    // Runs the walk on directory. Unkilled, it gives the seconds the walk took and the walk's
    // exit code; killed, whether the walk was still going.
    Run runWalk(const std::string& directory, std::optional<Kill> kill) {
        int report[2], steps[2];
        if (::pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        if (::pipe2(steps, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        test_support::Arguments arguments = {QUORVEL_WALK_VICTIM, directory};
        if (kill) arguments.push_back("--stepped");
        const pid_t walk = test_support::spawn(arguments, {.input = steps[0], .output = report[1]});
        ::close(report[1]);
        ::close(steps[0]);
        const auto next = [&](int timeout) {
            pollfd readable{report[0], POLLIN, 0};
            char byte = 0;
            return ::poll(&readable, 1, timeout) == 1 && ::read(report[0], &byte, 1) == 1 ? byte : '\0';
        };
        const auto step = [&] { return ::write(steps[1], "g", 1) == 1; };
        Run run;
        if (next(60'000) != 'w') {
            test_support::killAndReap(walk);
            run.errors = "the walk did not begin";
        } else if (kill) {
            std::size_t done = 0;
            while (done < kill->afterFiles && next(60'000) == '.') {
                step();
                ++done;
            }
            if (done == kill->afterFiles) {
                std::this_thread::sleep_for(kill->into);
                ::kill(walk, SIGKILL);
                run.killedMidWalk = true;
            }
            test_support::killAndReap(walk);
        } else {
            const Clock::time_point start = Clock::now();
            while (next(120'000) == '.') {
            }
            run.walkSeconds = std::chrono::duration<double>(Clock::now() - start).count();
            run.exitCode = test_support::waitFor(walk, std::chrono::seconds(60));
            if (run.exitCode == -2) test_support::killAndReap(walk);
            for (char byte = next(0); byte != '\0'; byte = next(0)) run.errors += byte;
        }
        ::close(report[0]);
        ::close(steps[1]);
        return run;
    }

    // Every entry under exactly one findable name with its content; besides them, only where
    // the volume lacks RENAME_NOREPLACE, the entry in flight: at most one empty placeholder at
    // a name that a step of the walk was moving an entry to, or one entry under two names of
    // that step. Gives how many entries have their new names.
    struct Found {
        int renamed = 0;       // entries under their new names
        int temporaries = 0;   // entries under a temporary name
        int placeholders = 0;
        int twoNames = 0;      // entries under both names of one step
    };
    Found checkEveryEntryFindable(const std::string& directory, bool placeholderAllowed) {
        std::map<std::string, const Entry*> byContent;
        for (const Entry& entry : entries) byContent[entry.content()] = &entry;
        std::map<std::string, int> found;
        Found result;
        for (const std::string& name : entryNames(directory)) {
            const auto content = test_support::seenAt(directory + "/" + name);
            const bool empty = content && test_support::seenEmpty(*content);
            const auto owner = content ? byContent.find(*content) : byContent.end();
            if (owner != byContent.end()) {
                const Entry& entry = *owner->second;
                ++found[entry.oldName];
                result.renamed += name == entry.newName;
                result.temporaries += name.starts_with(entry.oldName + "~");
                EXPECT_TRUE(name == entry.oldName || name == entry.newName || name.starts_with(entry.oldName + "~"))
                    << entry.oldName << " is under " << name;
                continue;
            }
            bool aTarget = false;
            for (const Entry& entry : entries) {
                aTarget = aTarget || name == entry.newName || name.starts_with(entry.oldName + "~");
            }
            if (empty && aTarget && placeholderAllowed) {
                ++result.placeholders;
            } else {
                ADD_FAILURE() << "an entry nobody asked for: " << name << (empty ? " (empty)" : "");
            }
        }
        for (const Entry& entry : entries) {
            const bool inFlightUnderTwoNames = placeholderAllowed && found[entry.oldName] == 2;
            result.twoNames += inFlightUnderTwoNames;
            if (!inFlightUnderTwoNames) EXPECT_EQ(found[entry.oldName], 1) << entry.oldName;
        }
        EXPECT_LE(result.placeholders + result.twoNames, 1);
        return result;
    }
};

TEST_P(VolumeKill, EveryFileStaysFindableWhenTheWalkIsKilledAtRandomInstants) {
    const bool placeholderAllowed = lacksNoReplace();

    // The whole walk, unkilled, renames everything and tells how long a walk takes here.
    const std::string whole = folder->pathOf("whole");
    ASSERT_EQ(::mkdir(whole.c_str(), 0755), 0);
    populate(whole);
    const Run wholeRun = runWalk(whole, std::nullopt);
    const auto isFolder = [](const Entry& entry) { return entry.isFolder; };
    const int folders = static_cast<int>(std::count_if(entries.begin(), entries.end(), isFolder));
    const int renameable = static_cast<int>(entries.size()) - (movesFolders() ? 0 : folders);
    EXPECT_EQ(wholeRun.exitCode, renameable == static_cast<int>(entries.size()) ? 0 : 1)
        << "the whole walk: " << wholeRun.errors;
    EXPECT_EQ(checkEveryEntryFindable(whole, false).renamed, renameable);

    // The kill falls in a random file's rename, at a random instant up to a little past its
    // end: inside any of its steps, or between two files.
    const double secondsPerFile = wholeRun.walkSeconds / static_cast<double>(entries.size());
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<std::size_t> file(0, entries.size() - 1);
    std::uniform_real_distribution<double> instant(0.0, 1.5 * secondsPerFile);
    const auto failures = [] { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); };
    const int rounds = 16;
    int leftTemporary = 0, leftPlaceholder = 0, leftTwoNames = 0, round = 0;
    for (; round < rounds; ++round) {
        const std::string directory = folder->pathOf("kill-" + std::to_string(round));
        ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
        populate(directory);
        const Kill kill{file(random), std::chrono::microseconds(static_cast<long long>(instant(random) * 1e6))};
        SCOPED_TRACE("killed " + std::to_string(kill.into.count()) + " µs into the rename of file " +
                     std::to_string(kill.afterFiles + 1) + " of " + std::to_string(entries.size()));
        ASSERT_TRUE(runWalk(directory, kill).killedMidWalk) << "the walk ended before the kill";
        const int failuresBefore = failures();
        const Found found = checkEveryEntryFindable(directory, placeholderAllowed);
        leftTemporary += found.temporaries;
        leftPlaceholder += found.placeholders;
        leftTwoNames += found.twoNames;
        if (failures() > failuresBefore) break;
    }
    std::cout << volume->name() << ": " << round << " kills left " << leftTemporary << " files under a temporary name and "
              << leftPlaceholder << " placeholders, and " << leftTwoNames << " files under two names\n";
}

QUORVEL_ON_EVERY_VOLUME(VolumeKill);

}  // namespace
}  // namespace volumes
