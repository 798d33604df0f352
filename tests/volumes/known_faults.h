// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include "support/volume.h"

namespace volumes {

// Tests that fail on a volume for a fault that Quorvel does not yet work around, each with the
// fault. They report skipped with it, so that every other test of the matrix keeps guarding
// the volume; with QUORVEL_RUN_KNOWN_FAULTS=1 in the environment they run, to show the fault
// or its fix. An entry goes when its fault is worked around.
inline std::string knownFault(test_support::VolumeKind kind, std::string_view suite, std::string_view test) {
    using test_support::VolumeKind;
    if (std::getenv("QUORVEL_RUN_KNOWN_FAULTS")) return {};
    const auto is = [&](std::string_view name) { return suite == name || test.starts_with(name); };
    const std::string samba =
        "Samba stores a name that Windows reserves (a trailing dot, \"...\") under an 8.3 name, and the row "
        "says the rename succeeded under the name asked for";
    switch (kind) {
        case VolumeKind::Smbnetfs:
            if (is("VolumeScan") || is("VolumeRandomJobs") || is("LongAndNonUtf8NamesMoveOrStayAndTheRowSaysWhich")) {
                return "smbnetfs fails every call with EIO for seconds as these tests make their first folder, "
                       "before Quorvel asks anything; the cause is not found yet";
            }
            // Seen in 1 of 3 runs: the rename then takes the folder for one that tells case apart and
            // refuses at once a new name taken by a file of the same size and time.
            if (is("TheListingAndTheRenameAgreeWhetherCaseCounts") || is("VolumeKill")) {
                return "smbnetfs answers the probe of whether lookups ignore case one way and, asked again at once, "
                       "the other; after the probe of a folder's own other spelling every call fails for seconds";
            }
            return {};
        case VolumeKind::GvfsSmb:
            if (is("VolumeScan") || is("VolumeRandomJobs")) return samba;
            // Seen in 2 of 12 runs, both beside another volume test; the cause is not found yet.
            if (is("VolumeKill")) {
                return "now and then the walk refuses at once a new name taken by a file of the same size and time, "
                       "where the two steps were planned";
            }
            return {};
        case VolumeKind::KioFuseSmb:
            if (is("RenamesAFileAndAFolderOntoTheirOwnNames") || is("MovesAFolderWithWhatItHolds")) return {};
            return "kio-fuse keeps each spelling that was looked up for 30 s, lists it and holds its name: a change "
                   "of case only is refused, and the probe's lookups show as entries; a name that is not UTF-8 is "
                   "stored with U+FFFD";
        default: return {};
    }
}

}  // namespace volumes
