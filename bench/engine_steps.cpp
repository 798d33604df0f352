// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "engine_steps.h"

#include <functional>
#include <optional>
#include <utility>

#include "job/directory_scan.h"
#include "job/numbering.h"
#include "job/rename_forecast.h"
#include "job/rename_walk.h"
#include "job/selection_import.h"
#include "job/status_texts.h"
#include "job/undo_walk.h"
#include "platform/posix/posix_file_system.h"

namespace bench {
namespace {

// Times the engine's steps without a window and sets each against a bare counterpart, or, for
// undo, against the walk it reverses. Each helper prepares its job before the clock starts and
// checks the outcome after it stops, so neither enters the figure, and a wrong result throws.
// measureEngine runs them in turn on one folder, and they all rely on finding the files under the
// B names. The scan, numbering and forecast helpers take turns with their bare side through
// alternate, whereas undo needs a fixed order.
Timing measureScan(platform::FileSystem& fileSystem, const std::string& directory, std::size_t files) {
    return alternate(
        [&] {
            // Declared outside the timed call but inside the round, so the list is freed after the
            // clock stops and before the other side starts.
            platform::NameList found;
            const double seconds = timeOnce([&] { job::scanDirectory(fileSystem, directory, "*.*", found); });
            require(found.size() == files, "the scan missed files");
            return seconds;
        },
        [&] {
            Names listed;
            const double seconds = timeOnce([&] { listed = bareListing(directory); });
            require(listed.size() == files, "the bare listing missed files");
            return seconds;
        },
        quickRoundsFor(files));
}

Timing measureNumbering(const std::string& directory, const Names& names) {
    job::RenameJob job;
    job::importSelection(job, directory, names);
    job.NumberingRule = {"A", "00001", "1"};
    job::applyNumbering(job);
    // Both sides must give the same names before their times are worth comparing. The job is
    // numbered already, so each timed call below numbers it again.
    require(numberedNames("A", names.size()) == job.NewNames, "numbering results differ");
    return alternate([&] { return timeOnce([&] { job::applyNumbering(job); }); },
                     [&] {
                         Names built;
                         return timeOnce([&] { built = numberedNames("A", names.size()); });
                     },
                     quickRoundsFor(names.size()));
}

// Against what the forecast must do at the least: number the rows and list the folder once.
Timing measureForecast(platform::FileSystem& fileSystem, const std::string& directory, const Names& names) {
    job::RenameJob job;
    job::importSelection(job, directory, names);
    job.NumberingRule = {"A", "00001", "1"};
    job::applyNumbering(job);
    return alternate(
        [&] {
            std::optional<std::size_t> firstFailure;
            const double seconds = timeOnce([&] { firstFailure = job::markForecastFailures(job, fileSystem); });
            // The optional is tested, not the row in it, so a failure at row 0 counts too. None is
            // expected: the files have B names and the new ones start with A.
            require(!firstFailure, "the forecast marked a row of a job that cannot fail");
            return seconds;
        },
        [&] {
            Names listed;
            const double seconds = timeOnce([&] {
                // The bare side uses the engine's own numbering, so the ratio shows what the
                // forecast costs beyond numbering and one listing.
                job::applyNumbering(job);
                listed = bareListing(directory);
            });
            require(listed.size() == names.size(), "the bare listing missed files");
            return seconds;
        },
        quickRoundsFor(names.size()));
}

// Against the walk it takes back, in the same round.
Timing measureUndo(platform::FileSystem& fileSystem, const std::string& directory, const Names& names) {
    Timing timing;
    for (int round = 0; round < renameRoundsFor(names.size()); ++round) {
        // A new job each round, so that no results or walk record of the round before carry over.
        job::RenameJob job;
        job::importSelection(job, directory, names);
        job.NumberingRule = {"A", "00001", "1"};
        job::applyNumbering(job);
        // The walk goes into the bare side and the undo into the other, which makes ratio() the
        // undo's time over the walk's. The walk has to come first, as there is nothing to take
        // back before it.
        timing.bare.add(timeOnce([&] { job::renameAll(job, fileSystem, names.size(), {}); }));
        require(job.LastWalk.renamedRows.size() == names.size(), "the walk failed a rename");
        timing.quorvel.add(timeOnce([&] { job::undoLastWalk(job, fileSystem, {}); }));
        // An empty result cell is taken as the sign that the row was taken back; the next round
        // imports the same old names and needs the files under them again.
        for (std::size_t row = 0; row < names.size(); ++row) {
            require(job.RenameTable.cell(row, job::ColResult).empty(), "the undo failed a rename");
        }
    }
    return timing;
}

}  // namespace

double engineWalk(platform::FileSystem& fileSystem, const std::string& directory, const Names& from,
                  const std::string& toPrefix) {
    job::RenameJob job;
    job::importSelection(job, directory, from);
    job.NumberingRule = {toPrefix, "00001", "1"};
    job::applyNumbering(job);
    const std::function<void()> noPendingEvents = [] {};
    const double seconds = timeOnce([&] { job::renameAll(job, fileSystem, from.size(), noPendingEvents); });
    // Every row is checked, but only after the clock has stopped, so the reading of the table does
    // not count as renaming.
    for (std::size_t row = 0; row < from.size(); ++row) {
        require(job.RenameTable.cell(row, job::ColResult) == job::RenameSucceeded, "the walk failed a rename");
    }
    return seconds;
}

void measureEngine(SizeRun& run, const std::string& directory, const Names& bNames, const Names& aNames) {
    platform::posix::PosixFileSystem fileSystem;
    // Each round takes the files from B to A and back, whichever side goes first, so they are
    // under bNames again for the steps below. With a million files there are 4 rounds, otherwise
    // 6.
    run.walk = alternateWalks(
        directory, bNames, aNames,
        [&](const Names& from, const std::string& toPrefix) { return engineWalk(fileSystem, directory, from, toPrefix); },
        bareRenames, renameRoundsFor(bNames.size()));
    run.scan = measureScan(fileSystem, directory, bNames.size());
    run.numbering = measureNumbering(directory, bNames);
    run.forecast = measureForecast(fileSystem, directory, bNames);
    run.undo = measureUndo(fileSystem, directory, bNames);
}

}  // namespace bench
