// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "support/random_jobs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "job/numbering.h"
#include "job/rename_forecast.h"
#include "job/rename_walk.h"
#include "job/selection_import.h"
#include "job/status_texts.h"
#include "job/undo_walk.h"
#include "platform/posix/posix_file_system.h"
#include "platform/utf8.h"
#include "support/entries.h"
#include "support/temp_folder.h"

namespace test_support {
namespace {

using job::RenameJob;
using platform::Text;
using platform::TextList;
using Names = std::vector<std::string>;

bool holds(const Names& names, const std::string& name) { return std::binary_search(names.begin(), names.end(), name); }

bool sameIgnoringCase(const std::string& left, const std::string& right) {
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin(),
                                                     [&](char l, char r) { return fold(l) == fold(r); });
}

// The listed entry that a path names: the one spelled so, or where the volume finds names
// whatever their case (and the path does find something), the one spelling that matches.
std::optional<std::string> entryFoundBy(const Names& listed, const std::string& path, const std::string& name) {
    if (holds(listed, name)) return name;
    if (!contentOf(path)) return std::nullopt;
    std::optional<std::string> found;
    for (const std::string& entry : listed) {
        if (!sameIgnoringCase(entry, name)) continue;
        if (found) return std::nullopt;
        found = entry;
    }
    return found;
}

// The real file system, checking each rename against the folder's listing before and after:
// a name that a person would not find, or a file under a name nobody asked for, shows there.
class CheckedFileSystem final : public platform::FileSystem {
public:
    std::vector<bool> flags;
    int renamedCount = 0;
    int refusedCount = 0;

    platform::RenameOutcome renameEntry(const Text& oldPath, const Text& newPath) override {
        const std::size_t slash = oldPath.rfind('/');
        const std::string directory = oldPath.substr(0, slash);
        const std::string oldName = oldPath.substr(slash + 1);
        const std::string newName = newPath.substr(newPath.rfind('/') + 1);
        const Names before = entryNames(directory);
        const std::optional<std::string> oldEntry = entryFoundBy(before, oldPath, oldName);
        const auto content = oldEntry ? contentOf(oldPath) : std::nullopt;

        const platform::RenameOutcome outcome = real_.renameEntry(oldPath, newPath);
        const bool renamed = outcome == platform::RenameOutcome::Renamed;
        flags.push_back(renamed);
        ++(renamed ? renamedCount : refusedCount);

        const Names after = entryNames(directory);
        if (renamed && !content) {
            ADD_FAILURE() << "renamed a file that was not there: " << oldPath;
        } else if (renamed) {
            EXPECT_TRUE(newName == *oldEntry || !holds(before, newName)) << "replaced " << newPath;
            Names expected = before;
            std::erase(expected, *oldEntry);
            expected.push_back(newName);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(after, expected) << oldPath << " -> " << newPath;
            EXPECT_EQ(contentOf(newPath), content) << newPath;
        } else {
            EXPECT_EQ(after, before) << "a refused rename changed the folder: " << oldPath << " -> " << newPath;
            if (content) {
                EXPECT_EQ(contentOf(oldPath), content) << oldPath;
            }
        }
        return outcome;
    }
    platform::FolderId folderId(const platform::Text& directory) override { return real_.folderId(directory); }
    bool holdFolder(const platform::Text& directory, platform::FolderId listed) override {
        return real_.holdFolder(directory, listed);
    }
    void releaseFolder() override { real_.releaseFolder(); }
    Text findFirst(const Text& pattern, platform::FindState& state) override { return real_.findFirst(pattern, state); }
    platform::FolderListing listFolder(const Text& directory, platform::ListingDetail detail) override {
        return real_.listFolder(directory, detail);
    }
    std::optional<platform::EntryId> entryId(const Text& path) override { return real_.entryId(path); }
    bool keepsEntryIds(const Text& directory) override { return real_.keepsEntryIds(directory); }

private:
    platform::posix::PosixFileSystem real_;
};

class RandomJobs {
public:
    RandomJobs(const std::string& root, unsigned seed, bool namesNotUtf8)
        : folder_(root, "random-jobs-"), random_(seed), namesNotUtf8_(namesNotUtf8) {}

    const CheckedFileSystem& fileSystem() const { return fileSystem_; }

    void fillFolder() {
        takesOtherBytes_ = namesNotUtf8_ && takesName("\xb2\xe2\xca\xd4");  // 测试 in GBK
        const int count = pick(1, 24);
        for (int i = 0; i < count; ++i) {
            // A name that exists in another spelling, or that the volume refuses, is left out.
            const Text name = randomName();
            if (!namesNotUtf8_ && !platform::isValidUtf8(name)) continue;
            createFile(folder_.pathOf(name), "content " + std::to_string(nextContent_++));
        }
        contents_ = contentSet();
    }

    void runOneJob() {
        importRandomSelection();
        if (chance(0.8)) numberWithRandomRule();
        fileSystem_.flags.clear();
        const std::size_t count = job_.SelectedNames.size();
        const platform::NameList newNames = job_.NewNames;
        const std::map<std::string, std::string> before = files();
        const platform::FolderListing listing = fileSystem_.listFolder(job_.JobDirectory, platform::ListingDetail::EntriesAndNameRules);
        const std::vector<job::RowWarning> forecast = job::forecastFailures(job_, listing);
        job::renameAll(job_, fileSystem_, count, [&] { maybeDisturb(); });

        EXPECT_EQ(job_.StatusLine.text(), job::RenameFinished);
        EXPECT_EQ(contentSet(), contents_) << "a file was lost, changed or added";
        EXPECT_EQ(job_.NewNames, newNames) << "the new names changed under the walk";
        // Every row the walk reached tells what happened to its file, rows after a stop are
        // untouched; a Clear during the walk leaves no row to tell anything.
        if (job_.RenameTable.rowCount() > 0) {
            checkRows(count, newNames);
            checkForecast(forecast, listing, newNames);
        }
        if (chance(0.5)) {
            job::undoLastWalk(job_, fileSystem_, {});
            EXPECT_EQ(files(), before) << "the undo did not put every file back";
        }
    }

private:
    TempFolder folder_;
    CheckedFileSystem fileSystem_;
    RenameJob job_;
    std::mt19937 random_;
    std::multiset<std::string> contents_;
    int nextContent_ = 0;

    bool namesNotUtf8_ = true;
    bool takesOtherBytes_ = true;

    bool takesName(const std::string& name) {
        const std::string path = folder_.pathOf("probe-" + name);
        if (!createFile(path, "")) return false;
        ::unlink(path.c_str());
        return true;
    }
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> byName;
        for (const std::string& name : entryNames(folder_.path())) {
            byName[name] = contentOf(folder_.pathOf(name)).value_or("(not a regular file)");
        }
        return byName;
    }

    int pick(int lowest, int highest) { return std::uniform_int_distribution<int>(lowest, highest)(random_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
    template <typename T, std::size_t N>
    const T& oneOf(const T (&choices)[N]) { return choices[pick(0, N - 1)]; }

    Text randomName() {
        static const char* const stems[] = {"a", "B", "A1", "A001", "img_", "\xb2\xe2", "图", ".", "x.y", "A0"};
        static const char* const extensions[] = {".jpg", ".JPG", ".png", "", ".", ".tar.gz"};
        Text name = oneOf(stems);
        for (int i = pick(0, 3); i > 0; --i) name += static_cast<char>('0' + pick(0, 9));
        name += oneOf(extensions);
        return name == "." || name == ".." ? "dot" : name;
    }

    // Every entry must be a regular file with its content: an extra entry (a placeholder, a
    // temporary name) shows as a surplus, a missing or emptied file as a shortfall.
    std::multiset<std::string> contentSet() const {
        std::multiset<std::string> result;
        for (const std::string& name : entryNames(folder_.path())) {
            result.insert(contentOf(folder_.pathOf(name)).value_or("(not a regular file: " + name + ")"));
        }
        return result;
    }

    void importRandomSelection() {
        TextList names;
        for (const std::string& name : entryNames(folder_.path())) {
            if (chance(0.7)) names.push_back(name);
        }
        if (chance(0.1)) names.push_back("missing.jpg");
        std::shuffle(names.begin(), names.end(), random_);
        job::importSelection(job_, folder_.path(), std::move(names));
    }

    void numberWithRandomRule() {
        static const char* const prefixes[] = {"A", "", "img_", "\xb2\xe2", "B", "a"};
        static const char* const starts[] = {"001", "1", "5", "", "2.9", "00001", "0"};
        static const char* const increments[] = {"1", "0", "2", "-1", "abc"};
        job_.NumberingRule = {oneOf(prefixes), oneOf(starts), oneOf(increments)};
        if (job_.RenameTable.rowCount() > 1) job::applyNumbering(job_);
    }

    void checkRows(std::size_t count, const platform::NameList& newNames) {
        const std::size_t walked = job_.Walk.done;
        std::size_t nextFlag = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const Text& shown = job_.RenameTable.cell(i, job::ColResult);
            if (i >= walked) {
                EXPECT_EQ(shown, "") << "row " << i << " after the stop";
            } else if (!isSound(Text(newNames[i]))) {
                EXPECT_EQ(shown, job::RenameFailed) << "row " << i << " with the new name " << newNames[i];
            } else {
                ASSERT_LT(nextFlag, fileSystem_.flags.size()) << "row " << i << " says " << shown << " without a rename";
                EXPECT_EQ(shown, fileSystem_.flags[nextFlag++] ? job::RenameSucceeded : job::RenameFailed) << "row " << i;
            }
        }
        EXPECT_EQ(nextFlag, fileSystem_.flags.size()) << "renames without a row";
    }

    // The rows marked beforehand are exactly the rows the walk failed. A volume that refuses
    // names that are not UTF-8 without saying so to a lookup (the vfat stand-in) cannot be
    // foreseen without writing to it: rows with such names are left out there.
    void checkForecast(const std::vector<job::RowWarning>& forecast, const platform::FolderListing& listing,
                       const platform::NameList& newNames) {
        std::map<std::size_t, Text> marked;
        for (const job::RowWarning& warning : forecast) marked[warning.row] = warning.reason;
        for (std::size_t i = 0; i < job_.Walk.done; ++i) {
            const Text newName = Text(newNames[i]) + job_.RenameTable.cell(i, job::ColExtension);
            const bool foreseeable = platform::isValidUtf8(newName) || listing.refusesInvalidUtf8 || takesOtherBytes_;
            if (!foreseeable) continue;
            EXPECT_EQ(marked.count(i) == 1, job_.RenameTable.cell(i, job::ColResult) == job::RenameFailed)
                << "row " << i << ": " << job_.SelectedNames[i] << " -> " << newName << " marked: " << marked[i];
        }
    }

    // Names the walk refuses before asking the file system: an empty base name, or one that
    // would leave the folder.
    static bool isSound(const Text& baseName) {
        return !baseName.empty() && baseName.find('/') == Text::npos && baseName.find('\0') == Text::npos;
    }

    // What a person can do between two files of a walk. The job keeps what the walk reads as
    // it was; only Clear (which leaves no rows) and a stop change what the walk shows.
    void maybeDisturb() {
        if (!chance(0.08)) return;
        switch (pick(0, 5)) {
            case 0:
                if (job_.RenameTable.rowCount() > 1) job_.RenameTable.deleteAllRows();
                break;
            case 1: job::clearSelectedNames(job_); break;
            case 2: numberWithRandomRule(); break;
            case 3: importRandomSelection(); break;
            case 4: job::renameAll(job_, fileSystem_, job_.SelectedNames.size(), {}); break;
            case 5: job::requestStop(job_); break;
        }
    }
};

}  // namespace

RandomJobsTally runRandomJobs(const std::string& root, unsigned seeds, int rounds, bool namesNotUtf8) {
    RandomJobsTally tally;
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomJobs jobs(root, seed, namesNotUtf8);
        jobs.fillFolder();
        for (int round = 0; round < rounds; ++round) {
            jobs.runOneJob();
            if (::testing::Test::HasFailure()) return tally;
        }
        tally.renamed += jobs.fileSystem().renamedCount;
        tally.refused += jobs.fileSystem().refusedCount;
    }
    return tally;
}

}  // namespace test_support
