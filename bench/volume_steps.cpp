// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "volume_steps.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "bare_loops.h"
#include "engine_steps.h"
#include "platform/posix/posix_file_system.h"
#include "support/volume.h"

namespace bench {
namespace {

using test_support::VolumeKind;

// Tries the flag on a real file, since support depends on the file system. EINVAL alone counts as
// lacking it; any other failure gives false.
bool lacksNoReplace(const std::string& directory) {
    const std::string from = directory + "/probe-from", to = directory + "/probe-to";
    createFiles({from});
    // errno is read before the unlinks can overwrite it. Both names are removed because the file
    // sits under either, depending on the outcome.
    const bool lacks = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0 && errno == EINVAL;
    ::unlink(from.c_str());
    ::unlink(to.c_str());
    return lacks;
}

VolumeRun measureOn(const char* step, VolumeKind kind, int rounds, std::size_t files) {
    VolumeRun run{step};
    run.rounds = rounds;
    run.skipped = test_support::whyCannotMount(kind);
    if (!run.skipped.empty()) return run;
    // An exception becomes the reason in `skipped`, so trouble on one volume does not keep the
    // next from being measured.
    try {
        test_support::Volume volume(kind);
        const std::string& directory = volume.root();
        // Probed before the numbered files are created, so the probe's own files are gone by the
        // time the walks run.
        run.lacksNoReplace = lacksNoReplace(directory);
        const Names bNames = withExtension(numberedNames("B", files));
        const Names aNames = withExtension(numberedNames("A", files));
        createFiles(pathsIn(directory, bNames));
        platform::posix::PosixFileSystem fileSystem;
        run.walk = alternateWalks(
            directory, bNames, aNames,
            [&](const Names& from, const std::string& toPrefix) { return engineWalk(fileSystem, directory, from, toPrefix); },
            barePlainRenames, rounds);
    } catch (const std::exception& error) {
        run.skipped = std::string("failed: ") + error.what();
    }
    return run;
}

}  // namespace

// The braces evaluate in order, so the exfat volume object is destroyed before the ext4 one is
// made.
std::vector<VolumeRun> measureVolumes(std::size_t files) {
    return {measureOn("walk on exfat-fuse", VolumeKind::Exfat, FuseVolumeRounds, files),
            measureOn("walk on ext4 (loop)", VolumeKind::Ext4, RenameRounds, files)};
}

}  // namespace bench
