// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// A real rename walk for a test to kill: imports every entry of a folder, numbers them "A001",
// "A002", … and renames them with the real file system. It writes "w" to its standard output
// when the walk begins, "." after each file and "d" when it is done, and exits with 1 when any
// row failed. Stepped, it waits after each file for a byte on its standard input, so that a
// test can place its kill inside the rename of any one file however fast the volume is.
//
// Usage: quorvel_walk_victim FOLDER [--stepped]

#include <unistd.h>

#include <cstdio>
#include <string>

#include "job/directory_scan.h"
#include "job/numbering.h"
#include "job/rename_walk.h"
#include "job/selection_import.h"
#include "job/status_texts.h"
#include "platform/posix/posix_file_system.h"

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 3 && std::string(argv[2]) == "--stepped")) {
        std::fprintf(stderr, "usage: %s FOLDER [--stepped]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const bool stepped = argc == 3;
    platform::posix::PosixFileSystem fileSystem;
    job::RenameJob job;
    job::TextList names;
    job::scanDirectory(fileSystem, folder, "*.*", names);
    job::importSelection(job, folder, names);
    job.NumberingRule = {"A", "001", "1"};
    job::applyNumbering(job);
    if (::write(STDOUT_FILENO, "w", 1) != 1) return 2;
    job::renameAll(job, fileSystem, names.size(), [&] {
        char go = 0;
        if (::write(STDOUT_FILENO, ".", 1) != 1 || (stepped && ::read(STDIN_FILENO, &go, 1) < 0)) ::_exit(2);
    });
    if (::write(STDOUT_FILENO, "d", 1) != 1) return 2;
    int failed = 0;
    for (std::size_t row = 0; row < names.size(); ++row) {
        if (job.RenameTable.cell(row, job::ColResult) != job::RenameSucceeded) {
            std::fprintf(stderr, "failed: %s -> %s\n", names[row].c_str(), job.NewNames[row].c_str());
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
