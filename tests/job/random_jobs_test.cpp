// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// Many random jobs on a real folder, with handlers firing between files, must never lose,
// duplicate or alter a file, and every row must report what really happened to its file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>

#include "job/numbering.h"
#include "job/rename_walk.h"
#include "job/selection_import.h"
#include "job/status_texts.h"
#include "platform/posix/posix_file_system.h"
#include "support/temp_folder.h"

namespace job {
namespace {

using test_support::TempFolder;

std::optional<std::string> contentAt(const Text& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The real file system, checking each rename against the disk before and after.
class CheckedFileSystem final : public platform::FileSystem {
public:
    std::vector<bool> flags;
    int renamedCount = 0;
    int refusedCount = 0;

    bool rename(const Text& oldPath, const Text& newPath) override {
        const auto oldBefore = contentAt(oldPath);
        const auto newBefore = contentAt(newPath);
        const bool renamed = real_.rename(oldPath, newPath);
        flags.push_back(renamed);
        ++(renamed ? renamedCount : refusedCount);
        if (renamed) {
            EXPECT_TRUE(oldBefore.has_value()) << oldPath;
            EXPECT_EQ(contentAt(newPath), oldBefore) << newPath;
            if (oldPath != newPath) {
                EXPECT_FALSE(contentAt(oldPath).has_value()) << oldPath;
                EXPECT_FALSE(newBefore.has_value()) << "replaced " << newPath;
            }
        } else {
            EXPECT_EQ(contentAt(oldPath), oldBefore) << oldPath;
            EXPECT_EQ(contentAt(newPath), newBefore) << newPath;
        }
        return renamed;
    }
    Text findFirst(const Text& pattern, platform::FindState& state) override { return real_.findFirst(pattern, state); }

private:
    platform::posix::PosixFileSystem real_;
};

class RandomJobs {
public:
    explicit RandomJobs(unsigned seed) : random_(seed) {}

    const CheckedFileSystem& fileSystem() const { return fileSystem_; }

    void fillFolder() {
        const int count = pick(1, 24);
        for (int i = 0; i < count; ++i) {
            Text name = randomName();
            if (!folder_.exists(name)) folder_.writeFile(name, "content " + std::to_string(nextContent_++));
        }
        contents_ = contentSet();
    }

    void runOneJob() {
        importRandomSelection();
        if (chance(0.8)) numberWithRandomRule();
        disturbed_ = false;
        fileSystem_.flags.clear();
        const std::size_t count = job_.SelectedNames.size();
        renameAll(job_, fileSystem_, count, [&] { maybeDisturb(0); });

        EXPECT_EQ(job_.StatusLine.text(), RenameFinished);
        EXPECT_EQ(contentSet(), contents_) << "a file was lost or changed";
        if (!disturbed_) {
            ASSERT_EQ(fileSystem_.flags.size(), count);
            for (std::size_t i = 0; i < count; ++i) {
                EXPECT_EQ(job_.RenameTable.cell(i, ColResult), fileSystem_.flags[i] ? RenameSucceeded : RenameFailed);
            }
        }
    }

private:
    TempFolder folder_;
    CheckedFileSystem fileSystem_;
    RenameJob job_;
    std::mt19937 random_;
    std::multiset<std::string> contents_;
    int nextContent_ = 0;
    bool disturbed_ = false;

    int pick(int lowest, int highest) { return std::uniform_int_distribution<int>(lowest, highest)(random_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
    template <typename T, std::size_t N>
    const T& oneOf(const T (&choices)[N]) { return choices[pick(0, N - 1)]; }

    Text randomName() {
        static const char* const stems[] = {"a", "B", "A1", "A001", "img_", "\xb2\xe2", "图", ".", "x.y", "A0"};
        static const char* const extensions[] = {".jpg", ".JPG", ".png", "", ".", ".tar.gz"};
        Text name = oneOf(stems);
        for (int i = pick(0, 2); i > 0; --i) name += static_cast<char>('0' + pick(0, 9));
        name += oneOf(extensions);
        return name == "." || name == ".." ? "dot" : name;
    }

    std::multiset<std::string> contentSet() const {
        std::multiset<std::string> result;
        for (const auto& [name, content] : folder_.files()) result.insert(content);
        return result;
    }

    void importRandomSelection() {
        TextList names;
        for (const std::string& name : folder_.names()) {
            if (chance(0.7)) names.push_back(name);
        }
        if (chance(0.1)) names.push_back("missing.jpg");
        std::shuffle(names.begin(), names.end(), random_);
        importSelection(job_, folder_.path(), std::move(names));
    }

    void numberWithRandomRule() {
        static const char* const prefixes[] = {"A", "", "img_", "\xb2\xe2", "B"};
        static const char* const starts[] = {"001", "1", "5", "", "2.9", "00001", "0"};
        static const char* const increments[] = {"1", "0", "2", "-1", "abc"};
        job_.NumberingRule = {oneOf(prefixes), oneOf(starts), oneOf(increments)};
        if (job_.RenameTable.rowCount() > 1) applyNumbering(job_);
    }

    void maybeDisturb(int depth) {
        if (!chance(0.08)) return;
        disturbed_ = true;
        switch (pick(0, 4)) {
            case 0:
                if (job_.RenameTable.rowCount() > 1) job_.RenameTable.deleteAllRows();
                break;
            case 1: clearSelectedNames(job_); break;
            case 2: numberWithRandomRule(); break;
            case 3: importRandomSelection(); break;
            case 4:
                if (depth == 0) renameAll(job_, fileSystem_, job_.SelectedNames.size(), [&] { maybeDisturb(1); });
                break;
        }
    }
};

TEST(RandomJobs, NeverLoseAFileAndEveryRowTellsTheTruth) {
    int renamed = 0, refused = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomJobs jobs(seed);
        jobs.fillFolder();
        for (int round = 0; round < 8; ++round) {
            jobs.runOneJob();
            if (::testing::Test::HasFailure()) return;
        }
        renamed += jobs.fileSystem().renamedCount;
        refused += jobs.fileSystem().refusedCount;
    }
    // Both outcomes must have been exercised plentifully for the checks above to mean anything.
    EXPECT_GT(renamed, 200);
    EXPECT_GT(refused, 200);
    std::cout << renamed << " renamed, " << refused << " refused\n";
}

}  // namespace
}  // namespace job
