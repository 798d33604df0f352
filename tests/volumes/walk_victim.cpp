// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// A real rename walk for a test to kill. It imports entries of a folder and renames them with
// the real engine and the real file system: every entry numbered "A001", "A002", … or, with
// --renames, the entries that FILE names, each to the new base name beside it (FILE holds
// old name, new base name, old name, … each ended by a NUL byte).
//
// On its standard output it writes one line as each thing happens: "begin" when the walk
// begins, "call NAME OUTCOME" after each system call that changes the volume (its name and 0
// or the errno's name), "file N ok" or "file N failed" after the Nth file, "end" at the end.
// With --kill-after N it kills itself (SIGKILL) right after the Nth such call. With --journal
// FILE it keeps in that file's first bytes, with plain stores into shared memory that outlast
// a kill, how many files it has begun and how many it has finished (two 32-bit counts), at the
// end how many seconds the walk took (a double at byte 8), and when the walk began (the steady
// clock's nanoseconds, 64 bits at byte 16, before "begin"); then it writes only "begin" and
// "end", so that little but the walk itself runs between and inside its renames. It exits
// with 1 when any row failed.
//
// Usage: quorvel_walk_victim FOLDER [--renames FILE] [--kill-after N] [--journal FILE]

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "job/directory_scan.h"
#include "job/numbering.h"
#include "job/rename_walk.h"
#include "job/selection_import.h"
#include "job/status_texts.h"
#include "platform/posix/posix_file_system.h"

namespace {

using platform::posix::VolumeCall;

long killAfter = 0;  // 0: never
long callsMade = 0;
bool reportCalls = true;
std::uint32_t* journal = nullptr;  // [0] files begun, [1] files finished

void say(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(STDOUT_FILENO, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ::_exit(3);
}

void afterVolumeCall(VolumeCall call, const platform::Text&, const platform::Text&, int outcome) {
    if (reportCalls) {
        say(std::string("call ") + platform::posix::nameOf(call) + " " + (outcome == 0 ? "0" : ::strerrorname_np(outcome)));
    }
    if (++callsMade == killAfter) ::kill(::getpid(), SIGKILL);
}

// The real file system, telling the journal where the walk is.
class JournalledFileSystem final : public platform::FileSystem {
public:
    platform::RenameOutcome renameEntry(const platform::Text& oldPath, const platform::Text& newPath) override {
        if (journal) __atomic_store_n(&journal[0], journal[0] + 1, __ATOMIC_SEQ_CST);
        const platform::RenameOutcome outcome = real_.renameEntry(oldPath, newPath);
        if (journal) __atomic_store_n(&journal[1], journal[1] + 1, __ATOMIC_SEQ_CST);
        return outcome;
    }
    platform::FolderId folderId(const platform::Text& directory) override { return real_.folderId(directory); }
    bool holdFolder(const platform::Text& directory, platform::FolderId listed) override {
        return real_.holdFolder(directory, listed);
    }
    void releaseFolder() override { real_.releaseFolder(); }

    platform::Text findFirst(const platform::Text& pattern, platform::FindState& state) override {
        return real_.findFirst(pattern, state);
    }
    platform::FolderListing listFolder(const platform::Text& directory, platform::ListingDetail detail) override {
        return real_.listFolder(directory, detail);
    }
    std::optional<platform::EntryId> entryId(const platform::Text& path) override { return real_.entryId(path); }
    bool keepsEntryIds(const platform::Text& directory) override { return real_.keepsEntryIds(directory); }

private:
    platform::posix::PosixFileSystem real_;
};

std::uint32_t* mapJournal(const char* path) {
    const int file = ::open(path, O_RDWR | O_CLOEXEC);
    if (file < 0) return nullptr;
    void* shared = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    ::close(file);
    return shared == MAP_FAILED ? nullptr : static_cast<std::uint32_t*>(shared);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [--renames FILE] [--kill-after N] [--journal FILE]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::string renames;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--renames") {
            std::ifstream in(argv[i + 1], std::ios::binary);
            renames.assign(std::istreambuf_iterator<char>(in), {});
        } else if (option == "--kill-after") {
            killAfter = std::atol(argv[i + 1]);
        } else if (option == "--journal") {
            if (!(journal = mapJournal(argv[i + 1]))) return 2;
            reportCalls = false;
        } else {
            return 2;
        }
    }
    platform::posix::setVolumeCallHook(afterVolumeCall);

    JournalledFileSystem fileSystem;
    job::RenameJob job;
    platform::NameList names, newNames;
    if (renames.empty()) {
        job::scanDirectory(fileSystem, folder, "*.*", names);
    } else {
        for (std::size_t start = 0, end; (end = renames.find('\0', start)) != std::string::npos; start = end + 1) {
            (names.size() == newNames.size() ? names : newNames).push_back(renames.substr(start, end - start));
        }
    }
    job::importSelection(job, folder, names);
    if (renames.empty()) {
        job.NumberingRule = {"A", "001", "1"};
        job::applyNumbering(job);
    } else {
        newNames.resize(job.NewNames.size());
        job.NewNames = newNames;
    }
    const auto start = std::chrono::steady_clock::now();
    if (journal) {
        const std::int64_t nanoseconds = std::chrono::nanoseconds(start.time_since_epoch()).count();
        std::memcpy(journal + 4, &nanoseconds, sizeof nanoseconds);
    }
    say("begin");
    std::size_t row = 0;
    job::renameAll(job, fileSystem, names.size(), [&] {
        if (journal) return;
        const bool renamed = job.RenameTable.cell(row, job::ColResult) == job::RenameSucceeded;
        say("file " + std::to_string(++row) + (renamed ? " ok" : " failed"));
    });
    if (journal) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::memcpy(journal + 2, &seconds, sizeof seconds);
    }
    say("end");
    int failed = 0;
    for (std::size_t i = 0; i < names.size(); ++i) failed += job.RenameTable.cell(i, job::ColResult) != job::RenameSucceeded;
    return failed == 0 ? 0 : 1;
}
