// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// The rename walk through the real engine on each kind of volume that users rename on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "job/numbering.h"
#include "job/rename_forecast.h"
#include "job/rename_walk.h"
#include "job/selection_import.h"
#include "job/status_texts.h"
#include "on_volume.h"
#include "platform/posix/posix_file_system.h"
#include "platform/utf8.h"
#include "support/entries.h"

namespace volumes {
namespace {

using test_support::entryNames;
using Entries = std::map<std::string, std::string>;

struct Rename {
    std::string from;
    std::string toBase;  // the new base name; the walk appends the old name's extension
};

// What a person sees in a folder: each entry's name, with a file's content or a folder's entries.
Entries entriesOf(const std::string& directory) {
    Entries entries;
    for (const std::string& name : entryNames(directory)) {
        entries[name] = test_support::seenAt(directory + "/" + name).value_or("neither file nor folder");
    }
    return entries;
}

class VolumeRename : public OnVolume {
protected:
    std::string pathOf(const std::string& name) const { return folder->pathOf(name); }
    void makeFile(const std::string& name, const std::string& content) {
        ASSERT_TRUE(test_support::createFile(pathOf(name), content)) << name;
    }
    void makeFolder(const std::string& name, const std::string& inner = {}) {
        ASSERT_EQ(::mkdir(pathOf(name).c_str(), 0755), 0) << name;
        if (!inner.empty()) {
            ASSERT_TRUE(test_support::createFile(pathOf(name) + "/" + inner, inner));
        }
    }

    // One walk of the real engine over the renames in directory, in order; gives each row's result.
    std::vector<std::string> walk(const std::vector<Rename>& renames) { return walkIn(folder->path(), renames); }
    std::vector<std::string> walkIn(const std::string& directory, const std::vector<Rename>& renames) {
        job::RenameJob job;
        job::TextList names;
        for (const Rename& rename : renames) names.push_back(rename.from);
        job::importSelection(job, directory, names);
        for (std::size_t i = 0; i < renames.size(); ++i) job.NewNames.replace(i, renames[i].toBase);
        platform::posix::PosixFileSystem fileSystem;
        job::renameAll(job, fileSystem, renames.size(), [] {});
        EXPECT_EQ(job.StatusLine.text(), job::RenameFinished);
        std::vector<std::string> results;
        for (std::size_t i = 0; i < renames.size(); ++i) results.push_back(job.RenameTable.cell(i, job::ColResult));
        return results;
    }
};

const std::string Succeeded(job::RenameSucceeded);
const std::string Failed(job::RenameFailed);

TEST_P(VolumeRename, ChangesOnlyTheCaseOfFilesAndFolders) {
    makeFile("a001.txt", "first");
    makeFile("a002.txt", "second");
    makeFolder("album", "in.jpg");
    EXPECT_EQ(walk({{"a001.txt", "A001"}, {"a002.txt", "A002"}, {"album", "ALBUM"}}),
              (std::vector{Succeeded, Succeeded, movesFolders() ? Succeeded : Failed}));
    EXPECT_EQ(entriesOf(folder->path()), (Entries{{"A001.txt", "first"},
                                                  {"A002.txt", "second"},
                                                  {movesFolders() ? "ALBUM" : "album", "folder: in.jpg"}}));
}

TEST_P(VolumeRename, NeverReplacesAnExistingEntry) {
    makeFile("taken.txt", "precious");
    makeFile("note", "kept");
    makeFolder("shelf.txt");
    makeFolder("empty");
    makeFolder("full", "in.jpg");
    makeFile("b.txt", "b");
    makeFile("c.txt", "c");
    makeFile("d.txt", "d");
    // Where lookups ignore case, "TAKEN.txt" is taken.txt: another file's other spelling.
    const bool ignoresCase = lookupsIgnoreCase();
    Entries expected = entriesOf(folder->path());
    if (!ignoresCase) {
        expected.erase("d.txt");
        expected["TAKEN.txt"] = "d";
    }
    EXPECT_EQ(walk({
                  {"b.txt", "taken"},  // a file onto a file
                  {"c.txt", "shelf"},  // a file onto an empty folder
                  {"full", "empty"},   // a folder onto an empty folder, which rename(2) would replace
                  {"full", "note"},    // a folder onto a file
                  {"d.txt", "TAKEN"},  // a file onto another file's other spelling
              }),
              (std::vector{Failed, Failed, Failed, Failed, ignoresCase ? Failed : Succeeded}));
    EXPECT_EQ(entriesOf(folder->path()), expected);
}

// A name that an earlier row of the walk freed, or took, counts as such for the rows after it,
// in either spelling.
TEST_P(VolumeRename, LaterRowsMeetTheNamesThatEarlierRowsFreedAndTook) {
    makeFile("a001.jpg", "first");
    makeFile("b.jpg", "second");
    makeFile("c.jpg", "third");
    const bool ignoresCase = lookupsIgnoreCase();
    EXPECT_EQ(walk({{"a001.jpg", "x"}, {"b.jpg", "A001"}, {"c.jpg", "a001"}}),
              (std::vector{Succeeded, Succeeded, ignoresCase ? Failed : Succeeded}));
    EXPECT_EQ(entriesOf(folder->path()),
              (Entries{{"x.jpg", "first"}, {"A001.jpg", "second"}, {ignoresCase ? "c.jpg" : "a001.jpg", "third"}}));
}

// The marks (through the listing) and the rename ask one probe whether lookups ignore case,
// whatever names the folder holds: a letter in them, none, or no name at all. The probe leaves
// the listing as it was.
TEST_P(VolumeRename, TheListingAndTheRenameAgreeWhetherCaseCounts) {
    const VolumeKind kind = GetParam();
    struct Case {
        const char* folder;
        std::vector<std::string> names;
    };
    const Case cases[] = {{"Letters", {"001", "IMG_0002.jpg"}}, {"Digits", {"001", "002"}}, {"Empty", {}}};
    platform::posix::PosixFileSystem fileSystem;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        makeFolder(c.folder);
        for (const std::string& name : c.names) makeFile(std::string(c.folder) + "/" + name, name);
        const std::string directory = pathOf(c.folder) + "/";
        const platform::FolderListing listing =
            fileSystem.listFolder(directory, platform::ListingDetail::EntriesAndNameRules);
        const platform::posix::Spellings spellings = platform::posix::probeSpellings(directory);
        EXPECT_EQ(listing.ignoresCase, spellings != platform::posix::Spellings::Exact);
        // Where no name has a letter, the folder's own name tells; not where the volume numbers
        // each spelling anew, as another folder of that spelling would look the same. A Samba
        // share is known by the mount table.
        const bool numbersEachSpelling = kind == VolumeKind::Exfat || kind == VolumeKind::Fat32;
        const bool tells = c.folder == std::string_view("Letters") || !numbersEachSpelling;
        if (tells) {
            EXPECT_EQ(listing.ignoresCase, lookupsIgnoreCase());
        }
        std::vector<std::string> made = c.names;
        std::sort(made.begin(), made.end());
        EXPECT_EQ(entryNames(directory), made);
    }
}

TEST_P(VolumeRename, RenamesAFileAndAFolderOntoTheirOwnNames) {
    makeFile("A001.txt", "first");
    makeFolder("album", "in.jpg");
    const Entries before = entriesOf(folder->path());
    EXPECT_EQ(walk({{"A001.txt", "A001"}, {"album", "album"}}), (std::vector{Succeeded, Succeeded}));
    EXPECT_EQ(entriesOf(folder->path()), before);
}

TEST_P(VolumeRename, MovesAFolderWithWhatItHolds) {
    makeFolder("photos", "in.jpg");
    makeFile("b.txt", "b");
    EXPECT_EQ(walk({{"photos", "A001"}, {"b.txt", "A002"}}),
              (std::vector{movesFolders() ? Succeeded : Failed, Succeeded}));
    EXPECT_EQ(entriesOf(folder->path()),
              (Entries{{movesFolders() ? "A001" : "photos", "folder: in.jpg"}, {"A002.txt", "b"}}));
}

// Numbering checks the new names against the folder at once (the forecast), and a rename may be
// clicked right after: nothing that check asks of the volume may make it fail the rename. On
// smbnetfs, looking up a made-up name that is not UTF-8 reset the connection for seconds.
TEST_P(VolumeRename, RenamesEveryRowRightAfterNumberingHasCheckedTheNames) {
    std::vector<std::string> names;
    for (int i = 1; i <= 20; ++i) {
        names.push_back("p" + std::to_string(100 + i) + ".jpg");
        makeFile(names.back(), names.back());
    }
    job::RenameJob job;
    job::importSelection(job, folder->path(), job::TextList(names.begin(), names.end()));
    job.NumberingRule = {"A", "001", "1"};
    job::applyNumbering(job);
    platform::posix::PosixFileSystem fileSystem;
    EXPECT_EQ(job::markForecastFailures(job, fileSystem), std::nullopt);
    job::renameAll(job, fileSystem, names.size(), [] {});
    Entries expected;
    for (std::size_t row = 0; row < names.size(); ++row) {
        EXPECT_EQ(job.RenameTable.cell(row, job::ColResult), Succeeded) << names[row];
        char newName[32];
        std::snprintf(newName, sizeof newName, "A%03zu.jpg", row + 1);
        expected[newName] = names[row];
    }
    EXPECT_EQ(entriesOf(folder->path()), expected);
}

// Whatever the volume makes of a long or a non-UTF-8 name, the row tells the truth and the file
// is under exactly one of its two names. A name over 255 bytes fits nowhere; an old name of
// 255 bytes or one that is not UTF-8 (where the volume holds it at all) always moves. Each case
// has a folder of its own, so that one case's names cannot change what another's rename meets.
TEST_P(VolumeRename, LongAndNonUtf8NamesMoveOrStayAndTheRowSaysWhich) {
    std::string cjk;
    for (int i = 0; i < 83; ++i) cjk += "图";
    struct Case {
        const char* behaviour;
        std::string from;
        std::string toBase;
        std::optional<bool> moves;  // unset: as the volume decides
    };
    const Case cases[] = {
        {"to 255 bytes", "long.txt", std::string(251, 'n'), std::nullopt},
        {"to 255 bytes of CJK", "cjk.txt", cjk + "nn", std::nullopt},
        {"to 256 bytes", "over.txt", std::string(252, 'n'), false},
        {"to a name that is not UTF-8", "gbk.txt", "\xb2\xe2", std::nullopt},
        {"from a name that is not UTF-8", "\xb2\xe2\xca\xd4.jpg", "A001", true},
        {"from 255 bytes", std::string(251, 'o') + ".txt", "short", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        // smbnetfs resets its connection on a name that is not UTF-8 (every call then fails for
        // seconds): Quorvel never sends it one, nor does this test.
        if (GetParam() == VolumeKind::Smbnetfs && !platform::isValidUtf8(c.from)) continue;
        test_support::TempFolder directory(folder->path(), "case-");
        // An old name that the volume cannot hold has no file to rename.
        if (!test_support::createFile(directory.pathOf(c.from), c.behaviour)) continue;
        const std::vector<std::string> results = walkIn(directory.path(), {{c.from, c.toBase}});
        const bool moved = results == std::vector{Succeeded};
        if (c.moves) {
            EXPECT_EQ(moved, *c.moves);
        }
        const std::string where = moved ? c.toBase + c.from.substr(c.from.rfind('.')) : c.from;
        EXPECT_EQ(entriesOf(directory.path()), (Entries{{where, c.behaviour}}));
    }
}

// fusefat lost the file when a rename replaced a placeholder under a name of 230 to 254 bytes
// in a folder of seven entries, and the same under a temporary name of 210 to 255 bytes. Each
// name moves or stays, with the five files beside it.
TEST_P(VolumeRename, KeepsAFileRenamedToALongNameBesideFiveOthers) {
    struct Case {
        std::string from;
        std::string toBase;
    };
    std::vector<Case> cases;
    for (const std::size_t length : {230, 236, 245, 254, 255}) cases.push_back({"f1.jpg", std::string(length - 4, 'n')});
    // A change of case only: where lookups ignore case it goes through a temporary name of 210 to 255 bytes.
    for (const std::size_t length : {198, 214, 226, 240}) {
        cases.push_back({std::string(length - 4, 'x') + ".jpg", std::string(length - 4, 'X')});
    }
    for (const Case& c : cases) {
        const std::string newName = c.toBase + ".jpg";
        SCOPED_TRACE(std::to_string(c.from.size()) + " → " + std::to_string(newName.size()) + " bytes");
        test_support::TempFolder directory(folder->path(), "case-");
        Entries before;
        for (const std::string& name : {c.from, std::string("f2.jpg"), std::string("f3.jpg"), std::string("f4.jpg"),
                                        std::string("f5.jpg"), std::string("f6.jpg")}) {
            ASSERT_TRUE(test_support::createFile(directory.pathOf(name), "photo " + name.substr(0, 2)));
            before[name] = "photo " + name.substr(0, 2);
        }
        const bool moved = walkIn(directory.path(), {{c.from, c.toBase}}) == std::vector{Succeeded};
        // fusefat is given no name longer than it takes safely, and no case change to or from one.
        const bool takes = GetParam() != VolumeKind::Fat32 ||
                           std::max(c.from.size(), newName.size()) <= platform::posix::FusefatLongestSafeName;
        EXPECT_EQ(moved, takes);
        Entries after = before;
        if (moved) {
            after.erase(c.from);
            after[newName] = before[c.from];
        }
        EXPECT_EQ(entriesOf(directory.path()), after);
    }
}

// Names that Windows reserves: Samba shows each under an 8.3 name of its own making, so on its
// shares numbering marks the row and the file keeps its name; elsewhere the volume decides. The
// row tells the truth either way, and the file is under exactly one of its two names.
TEST_P(VolumeRename, NamesThatWindowsReservesMoveOrStayAndTheRowSaysWhich) {
    const std::pair<std::string, std::string> cases[] = {
        {"dot", "a."}, {"space", "trailing "}, {"device.jpg", "COM1"}, {"colon.jpg", "10:30"}, {"ask.jpg", "why?"},
    };
    for (const auto& [from, toBase] : cases) {
        SCOPED_TRACE(toBase);
        test_support::TempFolder directory(folder->path(), "case-");
        ASSERT_TRUE(test_support::createFile(directory.pathOf(from), from));
        job::RenameJob job;
        job::importSelection(job, directory.path(), {from});
        job.NewNames.replace(0, toBase);
        platform::posix::PosixFileSystem fileSystem;
        const bool marked = job::markForecastFailures(job, fileSystem).has_value();
        job::renameAll(job, fileSystem, 1, [] {});
        const bool moved = job.RenameTable.cell(0, job::ColResult) == Succeeded;
        if (isSmbShare()) {
            EXPECT_TRUE(marked);
            EXPECT_FALSE(moved);
        }
        const std::size_t dot = from.rfind('.');
        const std::string where = moved ? toBase + (dot == std::string::npos ? "" : from.substr(dot)) : from;
        EXPECT_EQ(entriesOf(directory.path()), (Entries{{where, from}}));
    }
}

QUORVEL_ON_EVERY_VOLUME(VolumeRename);

}  // namespace
}  // namespace volumes
