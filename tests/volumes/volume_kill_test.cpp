// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// kill -9 of a real rename walk, on each kind of volume.
//
// By proof: every path that a rename takes on a volume is killed right after each of its system
// calls that change the volume, and after each step a person must find exactly what the
// README's table says for that step. The tables below are the README's, row by row; a test
// checks that the README holds each row.
//
// By chance, as a second net: kills at random instants of a walk over many files (with a taken
// target and long names among them), counted only where they landed inside a rename; after
// each, every entry must be findable with its content, under no name but those the README's
// per-volume table allows, and no empty entry may stand anywhere.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "on_volume.h"
#include "platform/posix/posix_file_system.h"
#include "support/entries.h"
#include "support/process.h"

namespace volumes {
namespace {

using Clock = std::chrono::steady_clock;
using platform::posix::Spellings;
using test_support::entryNames;
using Listing = std::map<std::string, std::string>;  // name → what a person finds there

// ---------------------------------------------------------------------------------------------
// The README's tables.

// Where an entry is after a kill right after a step of one move from one name to another.
enum class Where { From, To, Both };

struct StepRow {
    const char* path;
    const char* call;  // the system call after which the kill falls, and its outcome
    const char* outcome;
    Where where;
    const char* found;  // what a person finds
};

enum Row { NoReplace, Taken, Check, Link, LinkUnlink, LinkRefused, CheckedMove };

const StepRow Steps[] = {
    {"no-replace rename", "renameat2", "0", Where::To, "the entry under its new name"},
    {"any path", "renameat2", "EEXIST", Where::From, "the entry under its old name; the new name keeps what it held"},
    {"hard link; checked rename", "renameat2", "EINVAL", Where::From,
     "the entry under its old name; the kernel found the new name free, and the volume lacks RENAME_NOREPLACE"},
    {"hard link", "link", "0", Where::Both,
     "the file under both names: one file with two names, not a copy (remove either name)"},
    {"hard link", "unlink", "0", Where::To, "the file under its new name"},
    {"checked rename", "link", "EPERM", Where::From,
     "the file under its old name; the volume takes no hard links (asked until a file of the folder has shown that)"},
    {"checked rename", "rename", "0", Where::To, "the entry under its new name"},
};

std::string readmeRow(const StepRow& row) {
    return std::string("| ") + row.path + " | `" + row.call + "` → " + row.outcome + " | " + row.found + " |";
}

// What each volume does, as measured (the README's per-volume table).
struct Traits {
    VolumeKind kind;
    const char* readmeName;
    bool noReplace;  // renameat2 takes RENAME_NOREPLACE
    bool hardLinks;  // link(2) works
    Spellings spellings;
    bool fusefat;  // renames only files, to names it takes safely
    bool smbShare = false;  // a case change goes to its temporary name at once: the new spelling is never looked up
};

const Traits VolumeTraits[] = {
    {VolumeKind::Ext4, "ext4", true, true, Spellings::Exact, false},
    {VolumeKind::Btrfs, "btrfs", true, true, Spellings::Exact, false},
    {VolumeKind::Xfs, "xfs", true, true, Spellings::Exact, false},
    {VolumeKind::Tmpfs, "tmpfs", true, true, Spellings::Exact, false},
    {VolumeKind::VfatStandIn, "FAT32 and exFAT through the kernel's drivers (tested on a stand-in)", true, false,
     Spellings::SameEntry, false},
    {VolumeKind::Ntfs, "NTFS through ntfs-3g", false, true, Spellings::Exact, false},
    {VolumeKind::Sshfs, "network shares through sshfs", false, true, Spellings::Exact, false},
    {VolumeKind::Exfat, "exFAT through exfat-fuse", false, false, Spellings::NewNumber, false},
    {VolumeKind::Fat32, "FAT32 through fusefat", false, false, Spellings::NewNumber, true},
    {VolumeKind::GvfsSmb, "Windows and Samba shares through GVfs (GNOME)", true, false, Spellings::NewNumber, false, true},
    {VolumeKind::GvfsSftp, "SFTP shares through GVfs (GNOME)", true, false, Spellings::Exact, false},
    {VolumeKind::KioFuseSmb, "Windows and Samba shares through kio-fuse (KDE)", true, false, Spellings::NewNumber, false, true},
    {VolumeKind::Smbnetfs, "Windows and Samba shares through smbnetfs", false, false, Spellings::NewNumber, false, true},
};

const Traits& traitsOf(VolumeKind kind) {
    return *std::find_if(std::begin(VolumeTraits), std::end(VolumeTraits), [&](const Traits& t) { return t.kind == kind; });
}

// Whether the volume is asked to move an entry to that name at all.
bool takes(const Traits& t, bool folder, const std::string& name) {
    return !t.fusefat || (!folder && platform::posix::fusefatTakesSafely(name));
}

std::string fileRenamePath(const Traits& t) {
    if (t.noReplace) return "no-replace rename";
    if (t.hardLinks) return "hard link";
    return t.fusefat ? "checked rename, to names that fusefat takes safely (see below)" : "checked rename";
}
std::string folderRenamePath(const Traits& t) {
    return t.noReplace ? "no-replace rename" : t.fusefat ? "never renamed (see below)" : "checked rename";
}
std::string caseChange(const Traits& t) {
    if (t.spellings == Spellings::Exact) return "an ordinary rename: lookups tell case apart";
    return t.smbShare ? "two steps through a temporary name, the new spelling never looked up" : "two steps through a temporary name";
}
std::string takenName(const Traits& t) {
    return t.spellings == Spellings::NewNumber
               ? "refused at once; by an entry of the same kind, size and time: two steps, the second refused, and the way back"
               : "refused at once";
}
// What a kill can leave, on this volume, of the entry in flight.
bool mayLeaveTemporary(const Traits& t) { return t.spellings != Spellings::Exact; }
bool mayLeaveTwoNames(const Traits& t) { return !t.noReplace && t.hardLinks; }
std::string whatAKillLeaves(const Traits& t) {
    std::string leaves = mayLeaveTemporary(t) ? "its old name, its new name or its temporary name" : "its old or its new name";
    if (mayLeaveTwoNames(t)) leaves += "; a file under both";
    return leaves;
}
std::string readmeRow(const Traits& t) {
    return std::string("| ") + t.readmeName + " | " + fileRenamePath(t) + " | " + folderRenamePath(t) + " | " + caseChange(t) +
           " | " + takenName(t) + " | " + whatAKillLeaves(t) + " |";
}

// ---------------------------------------------------------------------------------------------
// The walk victim.

struct VictimRun {
    std::vector<std::string> lines;
    int exitCode = -1;  // -1: ended by a signal
};

VictimRun runVictim(const std::string& directory, const std::vector<std::string>& options) {
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    test_support::Arguments arguments = {QUORVEL_WALK_VICTIM, directory};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const pid_t victim = test_support::spawn(arguments, {.output = output[1]});
    ::close(output[1]);
    std::string text;
    char buffer[4096];
    pollfd readable{output[0], POLLIN, 0};
    while (::poll(&readable, 1, 120'000) == 1) {
        const ssize_t got = ::read(output[0], buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(output[0]);
    VictimRun run;
    run.exitCode = test_support::waitFor(victim, std::chrono::seconds(60));
    if (run.exitCode == -2) {
        test_support::killAndReap(victim);
        run.exitCode = -1;
        run.lines.push_back("(did not end)");
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
    return run;
}

// Old name, new base name, … each ended by a NUL byte, as the victim reads them.
void writeRenames(const std::string& path, const std::vector<std::pair<std::string, std::string>>& renames) {
    std::ofstream out(path, std::ios::binary);
    for (const auto& [from, toBase] : renames) out << from << '\0' << toBase << '\0';
}

std::string extensionOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? "" : name.substr(dot);
}

bool setTime(const std::string& path) {
    const timespec times[2] = {{1'700'000'000, 0}, {1'700'000'000, 0}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// What a person finds in a folder. A name of the form "PREFIX~quorvel-PID-N", where PREFIX
// begins one of oldNames with as much of it as fits in 255 bytes (208 on fusefat), is listed
// as that old name followed by "~": the temporary name of that entry.
Listing listingOf(const std::string& directory, const std::vector<std::string>& oldNames) {
    Listing listing;
    for (const std::string& name : entryNames(directory)) {
        std::string key = name;
        const std::size_t mark = name.find("~quorvel-");
        if (mark != std::string::npos) {
            const std::string prefix = name.substr(0, mark);
            const std::size_t suffix = name.size() - mark;
            for (const std::string& old : oldNames) {
                const bool cut = prefix.size() + suffix == 255 || prefix.size() + suffix == platform::posix::FusefatLongestSafeName;
                if (old.starts_with(prefix) && (prefix == old || cut)) key = old + "~";
            }
        }
        listing[key] = test_support::seenAt(directory + "/" + name).value_or("neither file nor folder");
    }
    return listing;
}

// ---------------------------------------------------------------------------------------------
// By proof.

struct Entry {
    std::string name;
    std::string content;  // a file's; a folder holds in.jpg
    bool folder = false;
    std::string seen() const { return folder ? "folder: in.jpg" : content; }
};

enum class Target { Free, ItselfInAnotherSpelling, AnotherOfSameSizeAndTime };

struct Fixture {
    const char* behaviour;
    std::vector<Entry> entries;  // the first is renamed
    std::string newBase;
    Target target;  // where the volume tells case apart, every target but a taken one is free
};

std::vector<Fixture> fixtures() {
    const auto besideFive = [](const std::string& content) {
        std::vector<Entry> files = {{"f1.jpg", content}};
        for (int i = 2; i <= 6; ++i) files.push_back({"f" + std::to_string(i) + ".jpg", "photo " + std::to_string(i)});
        return files;
    };
    const std::string longName = std::string(247, 'x') + ".jpg";
    const std::string twoHundredBytes = std::string(196, 'y') + ".jpg";
    return {
        {"a file to a free name", {{"b.txt", "b"}}, "A001", Target::Free},
        {"a file to a free name of 236 bytes, beside five others", besideFive("236"), std::string(232, 'n'), Target::Free},
        {"a file to a free name of 208 bytes, beside five others", besideFive("208"), std::string(204, 'n'), Target::Free},
        {"a file to a name that is not ASCII", {{"c.txt", "c"}}, "图001", Target::Free},
        {"a file's change of case only", {{"img_1.jpg", "img"}}, "IMG_1", Target::ItselfInAnotherSpelling},
        {"a change of case only of a 251-byte name", {{longName, "long"}}, std::string(247, 'X'), Target::ItselfInAnotherSpelling},
        {"a change of case only of a 200-byte name", {{twoHundredBytes, "200"}}, std::string(196, 'Y'),
         Target::ItselfInAnotherSpelling},
        {"a file to a name taken by a file of the same size and time",
         {{"b.txt", "mine"}, {"taken.txt", "else"}}, "taken", Target::AnotherOfSameSizeAndTime},
        {"a folder to a free name", {{"album", "", true}}, "A001", Target::Free},
        {"a folder's change of case only", {{"album", "", true}}, "ALBUM", Target::ItselfInAnotherSpelling},
    };
}

// One expected step: a row of the table, applied to a move from one name to another, and the
// path and stage of the rename that the step belongs to.
struct Expected {
    Row row;
    std::string from, to;
    std::string path;
};

// The steps that a rename takes on a volume with these traits, by the README's rules.
class Plan {
public:
    Plan(const Traits& traits, const Fixture& fixture) : traits_(traits), folder_(fixture.entries[0].folder) {
        const std::string& old = fixture.entries[0].name;
        const std::string newName = fixture.newBase + extensionOf(old);
        const std::string temporary = old + "~";
        const bool taken = fixture.target == Target::AnotherOfSameSizeAndTime ||
                           (fixture.target == Target::ItselfInAnotherSpelling && traits.spellings != Spellings::Exact);
        if (!taken) {
            stage_ = "";
            succeeds = move(old, newName);
            return;
        }
        stage_ = "refused at once";
        if (fixture.target != Target::ItselfInAnotherSpelling || !traits.smbShare) steps.push_back({Taken, old, newName, stage_});
        const bool twoSteps = fixture.target == Target::ItselfInAnotherSpelling || traits.spellings == Spellings::NewNumber;
        // Where fusefat serves the volume, all three names must be ones it takes, or nothing moves.
        if (!twoSteps || !takes(traits, folder_, newName) || !takes(traits, folder_, old)) return;
        stage_ = "two steps, the first: ";
        if (!move(old, temporary)) return;
        stage_ = "two steps, the second: ";
        if (fixture.target == Target::ItselfInAnotherSpelling) {
            succeeds = move(temporary, newName);
            return;
        }
        steps.push_back({Taken, temporary, newName, stage_ + "refused"});
        stage_ = "the way back: ";
        move(temporary, old);
    }

    std::vector<Expected> steps;
    bool succeeds = false;

private:
    const Traits& traits_;
    bool folder_;
    bool linksRefusedKnown_ = false;

    std::string stage_;

    // One move, as moveNoReplace makes it; gives whether the entry moved.
    bool move(const std::string& from, const std::string& to) {
        const bool hardLink = !traits_.noReplace && traits_.hardLinks && !folder_;
        const std::string path = stage_ + (traits_.noReplace ? "no-replace rename" : hardLink ? "hard link" : "checked rename");
        const auto step = [&](Row row) { steps.push_back({row, from, to, path}); };
        if (traits_.noReplace) {
            step(NoReplace);
            return true;
        }
        step(Check);
        // A temporary name is the old name's bytes, cut to fit, and ASCII.
        if (!takes(traits_, folder_, to.ends_with("~") ? from : to)) {
            steps.back().path = stage_ + "refused: not for fusefat";
            return false;
        }
        if (!folder_ && !linksRefusedKnown_) {
            if (traits_.hardLinks) {
                step(Link);
                step(LinkUnlink);
                return true;
            }
            step(LinkRefused);
            linksRefusedKnown_ = true;
        }
        step(CheckedMove);
        return true;
    }
};

std::string callLine(Row row) { return std::string("call ") + Steps[row].call + " " + Steps[row].outcome; }

// A folder whose files need a time of the test's. On Samba's shares it is made in the server's
// own folder, which the share finds when it first looks: kio-fuse sets no file's times (ENOTTY),
// and now and then a file written through GVfs showed another time to the walk than the one set.
std::string whereTimesCanBeSet(const test_support::Volume& volume, const std::string& directory) {
    if (volume.serverRoot().empty()) return directory;
    return volume.serverRoot() + directory.substr(volume.root().size());
}

class VolumeKill : public OnVolume {
protected:
    // Makes the fixture in a fresh folder of its own and gives that folder.
    std::string makeFixture(const Fixture& fixture, const std::string& name) {
        const std::string directory = folder->pathOf(name);
        const std::string made = fixture.target == Target::AnotherOfSameSizeAndTime ? whereTimesCanBeSet(*volume, directory)
                                                                                    : directory;
        EXPECT_EQ(::mkdir(made.c_str(), 0755), 0);
        for (const Entry& entry : fixture.entries) {
            const std::string path = made + "/" + entry.name;
            if (entry.folder) {
                EXPECT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
                EXPECT_TRUE(test_support::createFile(path + "/in.jpg", "in"));
            } else {
                EXPECT_TRUE(test_support::createFile(path, entry.content)) << path;
            }
            if (fixture.target == Target::AnotherOfSameSizeAndTime) {
                EXPECT_TRUE(setTime(path));
            }
        }
        return directory;
    }

    // What a person must find after the step.
    Listing expectedAfter(const Fixture& fixture, const Expected& step) {
        Listing listing;
        for (std::size_t i = 1; i < fixture.entries.size(); ++i) listing[fixture.entries[i].name] = fixture.entries[i].seen();
        const std::string seen = fixture.entries[0].seen();
        switch (Steps[step.row].where) {
            case Where::From: listing[step.from] = seen; break;
            case Where::To: listing[step.to] = seen; break;
            case Where::Both: listing[step.from] = listing[step.to] = seen; break;
        }
        return listing;
    }
};

TEST_P(VolumeKill, EveryStepOfEveryRenamePathLeavesWhatTheReadmeSays) {
    const Traits& traits = traitsOf(GetParam());
    const test_support::TempFolder offVolume;  // what the victim reads stays off the volume under test
    const std::string renames = offVolume.pathOf("renames");
    int kills = 0, fixtureNumber = 0;
    std::map<std::string, int> killsPerPath;
    for (const Fixture& fixture : fixtures()) {
        SCOPED_TRACE(fixture.behaviour);
        ++fixtureNumber;
        const Plan plan(traits, fixture);
        const std::string& old = fixture.entries[0].name;
        writeRenames(renames, {{old, fixture.newBase}});
        const std::vector<std::string> oldNames = {old};

        // Unkilled, the walk makes exactly the planned calls and ends as planned.
        const std::string whole = makeFixture(fixture, "whole-" + std::to_string(fixtureNumber));
        EXPECT_EQ(platform::posix::probeSpellings(whole + "/"), traits.spellings);
        const VictimRun run = runVictim(whole, {"--renames", renames});
        std::vector<std::string> expectedLines = {"begin"};
        for (const Expected& step : plan.steps) expectedLines.push_back(callLine(step.row));
        expectedLines.push_back(plan.succeeds ? "file 1 ok" : "file 1 failed");
        expectedLines.push_back("end");
        ASSERT_EQ(run.lines, expectedLines);
        EXPECT_EQ(run.exitCode, plan.succeeds ? 0 : 1);
        Listing finalListing = expectedAfter(fixture, {Taken, old, old, ""});
        if (plan.succeeds) {
            finalListing.erase(old);
            finalListing[fixture.newBase + extensionOf(old)] = fixture.entries[0].seen();
        }
        EXPECT_EQ(listingOf(whole, oldNames), finalListing);

        // Killed right after each call, the volume holds what that step's row says.
        for (std::size_t k = 0; k < plan.steps.size(); ++k) {
            const Expected& step = plan.steps[k];
            SCOPED_TRACE("killed after call " + std::to_string(k + 1) + ": " + readmeRow(Steps[step.row]));
            const std::string directory =
                makeFixture(fixture, "kill-" + std::to_string(fixtureNumber) + "-" + std::to_string(k + 1));
            const VictimRun killed = runVictim(directory, {"--renames", renames, "--kill-after", std::to_string(k + 1)});
            EXPECT_EQ(killed.exitCode, -1);
            ASSERT_EQ(killed.lines, std::vector<std::string>(expectedLines.begin(), expectedLines.begin() + 2 + k));
            EXPECT_EQ(listingOf(directory, oldNames), expectedAfter(fixture, step));
            ++kills;
            ++killsPerPath[step.path];
        }
    }
    std::cout << volume->name() << ": " << kills << " kills, one after each system call, by path:";
    for (const auto& [path, count] : killsPerPath) std::cout << " " << path << " " << count << ";";
    std::cout << "\n";
}

// The README states each step and each volume as the tests above check them.
TEST(KillTables, AreTheReadmes) {
    std::ifstream in(QUORVEL_README, std::ios::binary);
    std::stringstream readme;
    readme << in.rdbuf();
    std::vector<std::string> lines;
    for (std::string line; std::getline(readme, line);) lines.push_back(line);
    const auto holds = [&](const std::string& row) { return std::find(lines.begin(), lines.end(), row) != lines.end(); };
    for (const StepRow& row : Steps) EXPECT_TRUE(holds(readmeRow(row))) << readmeRow(row);
    for (const Traits& traits : VolumeTraits) EXPECT_TRUE(holds(readmeRow(traits))) << readmeRow(traits);
}

// ---------------------------------------------------------------------------------------------
// By chance.

struct Planned {
    std::string oldName;
    std::string newBase;
    bool folder = false;
    std::string content() const { return folder ? "folder: inside.jpg" : "file " + oldName; }
    std::string newName() const { return newBase + extensionOf(oldName); }
};

// Case-only changes, moves to free names, a long name to a free name, long names' changes of
// case, a taken target of the same size and time as the file, and a folder.
std::vector<Planned> plannedEntries(int perGroup) {
    const auto numbered = [](const char* prefix, int number, const char* extension = ".txt") {
        char name[32];
        std::snprintf(name, sizeof name, "%s%03d%s", prefix, number, extension);
        return std::string(name);
    };
    std::vector<Planned> entries;
    for (int i = 1; i <= perGroup; ++i) {
        entries.push_back({numbered("a", i), numbered("A", i, "")});
        entries.push_back({numbered("b", i), numbered("B", perGroup + i, "")});
    }
    entries.push_back({"c.txt", "taken"});
    entries.push_back({"long.jpg", std::string(232, 'n')});
    entries.push_back({std::string(247, 'x') + ".jpg", std::string(247, 'X')});
    entries.push_back({std::string(196, 'y') + ".jpg", std::string(196, 'Y')});  // as long as fusefat takes
    entries.push_back({"c_folder", "A" + std::to_string(900), true});
    return entries;
}

// The victim's journal: shared memory that outlasts its kill.
struct Journal {
    std::string path;
    explicit Journal(std::string file) : path(std::move(file)) { clear(); }
    void clear() const {
        std::ofstream zeros(path, std::ios::binary | std::ios::trunc);
        zeros << std::string(4096, '\0');
    }
    std::array<unsigned char, 24> bytes() const {
        std::array<unsigned char, 24> read{};
        std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(read.data()), read.size());
        return read;
    }
    // How many files the walk had begun, and how many it had finished.
    std::pair<std::uint32_t, std::uint32_t> files() const {
        const auto read = bytes();
        std::uint32_t counts[2];
        std::memcpy(counts, read.data(), sizeof counts);
        return {counts[0], counts[1]};
    }
    double walkSeconds() const {
        const auto read = bytes();
        double seconds = 0;
        std::memcpy(&seconds, read.data() + 8, sizeof seconds);
        return seconds;
    }
    Clock::time_point walkBegan() const {
        const auto read = bytes();
        std::int64_t nanoseconds = 0;
        std::memcpy(&nanoseconds, read.data() + 16, sizeof nanoseconds);
        return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nanoseconds)));
    }
};

class VolumeRandomKill : public OnVolume {
protected:
    std::vector<Planned> entries;
    const std::string takenName = "taken.txt";
    const std::string takenContent = "file c.TXT";  // not c.txt's content, yet as long

    // Each FUSE request is a trip to a driver process (fusefat takes about 65 ms a rename):
    // fewer files there keep the test within a third of its time limit on a busy machine.
    // On the kernel's own volumes a rename takes microseconds: more files there make a walk
    // long enough for a kill at a random instant to land inside one.
    int perGroup() const {
        switch (GetParam()) {
            case VolumeKind::Fat32: return 3;
            case VolumeKind::Exfat:
            case VolumeKind::Ntfs:
            case VolumeKind::Sshfs:
            case VolumeKind::VfatStandIn: return 6;
            default: return 100;
        }
    }

    std::string populate(const std::string& name) {
        const std::string directory = folder->pathOf(name);
        const std::string made = whereTimesCanBeSet(*volume, directory);
        EXPECT_EQ(::mkdir(made.c_str(), 0755), 0);
        for (const Planned& entry : entries) {
            const std::string path = made + "/" + entry.oldName;
            if (entry.folder) {
                EXPECT_EQ(::mkdir(path.c_str(), 0755), 0);
                EXPECT_TRUE(test_support::createFile(path + "/inside.jpg", "inside"));
            } else {
                EXPECT_TRUE(test_support::createFile(path, entry.content()));
            }
        }
        EXPECT_TRUE(test_support::createFile(made + "/" + takenName, takenContent));
        EXPECT_TRUE(setTime(made + "/c.txt") && setTime(made + "/" + takenName));
        return directory;
    }

    // Every entry under exactly one findable name with its content: its old name, its new
    // name or (where the volume may leave it) its temporary name; besides, only where the
    // README's per-volume table says so, the one entry in flight may stand under two names of
    // its move (a hard link). No empty entry anywhere.
    struct Found {
        int renamed = 0, temporaries = 0, twoNames = 0;
    };
    Found checkEveryEntryFindable(const std::string& directory) {
        const Traits& traits = traitsOf(GetParam());
        std::map<std::string, const Planned*> byContent;
        for (const Planned& entry : entries) byContent[entry.content()] = &entry;
        std::vector<std::string> oldNames;
        for (const Planned& entry : entries) oldNames.push_back(entry.oldName);
        std::map<std::string, int> found;
        Found result;
        for (const auto& [name, seen] : listingOf(directory, oldNames)) {
            if (name == takenName) {
                EXPECT_EQ(seen, takenContent) << "the taken name lost what it held";
                continue;
            }
            const auto owner = byContent.find(seen);
            if (owner != byContent.end()) {
                const Planned& entry = *owner->second;
                ++found[entry.oldName];
                result.renamed += name == entry.newName();
                result.temporaries += name == entry.oldName + "~";
                EXPECT_TRUE(name == entry.oldName || name == entry.newName() || (name == entry.oldName + "~" && mayLeaveTemporary(traits)))
                    << entry.oldName << " is under " << name;
                continue;
            }
            ADD_FAILURE() << "an entry nobody asked for: " << name << " holding \"" << seen << "\"";
        }
        for (const Planned& entry : entries) {
            const bool inFlightUnderTwoNames = found[entry.oldName] == 2 && !entry.folder && mayLeaveTwoNames(traits);
            result.twoNames += inFlightUnderTwoNames;
            if (!inFlightUnderTwoNames) {
                EXPECT_EQ(found[entry.oldName], 1) << entry.oldName;
            }
        }
        EXPECT_LE(result.twoNames, 1);
        return result;
    }
};

TEST_P(VolumeRandomKill, EveryEntryStaysFindableWhenKilledAtRandomInsideARename) {
    entries = plannedEntries(perGroup());
    const test_support::TempFolder offVolume;  // what the victim reads stays off the volume under test
    const std::string renames = offVolume.pathOf("renames");
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const Planned& entry : entries) pairs.emplace_back(entry.oldName, entry.newBase);
    writeRenames(renames, pairs);
    Journal journal(offVolume.pathOf("journal"));

    // Whole walks, unkilled, rename all but what the volume refuses, and tell how long a walk
    // takes here (the shorter of two: the first may meet cold caches).
    double walkSeconds = 1e9;
    for (const char* name : {"whole-1", "whole-2"}) {
        const std::string whole = populate(name);
        const VictimRun wholeRun = runVictim(whole, {"--renames", renames, "--journal", journal.path});
        EXPECT_EQ(wholeRun.lines, (std::vector<std::string>{"begin", "end"}));
        walkSeconds = std::min(walkSeconds, journal.walkSeconds());
        const Found wholeFound = checkEveryEntryFindable(whole);
        int refused = 0;  // the taken name, and what fusefat would not take
    for (const Planned& entry : entries) refused += entry.newBase == "taken" || !takes(traitsOf(GetParam()), entry.folder, entry.newName());
        EXPECT_EQ(wholeFound.renamed, static_cast<int>(entries.size()) - refused);
        journal.clear();
    }

    std::mt19937 random(std::random_device{}());
    // On the kernel's volumes the engine's own work between two renames (with the sanitizers) takes
    // longer than a rename: there only one kill in four to eight lands inside one.
    const int wanted = 12, mostRounds = 400;
    int inside = 0, between = 0, late = 0, round = 0, leftTemporary = 0, leftTwoNames = 0, keptFolders = 0;
    const auto failures = [] { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); };
    for (; inside < wanted && round < mostRounds; ++round) {
        const std::string directory = populate("kill-" + std::to_string(round));
        journal.clear();
        int output[2];
        ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
        const pid_t victim = test_support::spawn(
            {QUORVEL_WALK_VICTIM, directory, "--renames", renames, "--journal", journal.path}, {.output = output[1]});
        ::close(output[1]);
        // Waits for "begin", then kills at a random instant of the walk from the moment it
        // began, timed by spinning: a sleep would oversleep a walk of a millisecond.
        std::string begun;
        pollfd readable{output[0], POLLIN, 0};
        char byte = 0;
        while (begun != "begin\n" && ::poll(&readable, 1, 60'000) == 1 && ::read(output[0], &byte, 1) == 1) begun += byte;
        const double instant = std::uniform_real_distribution<double>(0.0, walkSeconds)(random);
        const Clock::time_point killAt =
            journal.walkBegan() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(instant));
        while (Clock::now() < killAt) {
        }
        test_support::killAndReap(victim);
        ::close(output[0]);
        const auto [begunFiles, finishedFiles] = journal.files();
        const bool killedInside = begunFiles == finishedFiles + 1;
        const bool killedLate = finishedFiles == entries.size();
        inside += killedInside;
        late += killedLate;
        between += !killedInside && !killedLate;

        SCOPED_TRACE("killed " + std::to_string(static_cast<long>(instant * 1e6)) + " µs into the walk, " +
                     (killedInside ? "inside the rename of file " + std::to_string(begunFiles) : "outside a rename"));
        const int failuresBefore = failures();
        const Found found = checkEveryEntryFindable(directory);
        leftTemporary += found.temporaries;
        leftTwoNames += found.twoNames;
        if (failures() > failuresBefore) break;
        // Only housekeeping, as a small volume holds a few rounds only: fusefat has once refused
        // (EPERM) to remove a folder whose listed entries were all removed and all checked above.
        std::error_code notRemoved;
        std::filesystem::remove_all(directory, notRemoved);
        if (notRemoved) {
            ++keptFolders;
            std::cout << directory << " stays: " << notRemoved.message() << "; it lists " << entryNames(directory).size()
                      << " entries\n";
        }
    }
    std::cout << volume->name() << ": " << round << " kills at random instants of a " << walkSeconds * 1e3 << " ms walk of "
              << entries.size() << " entries: " << inside << " inside a rename, " << between << " between two files, " << late
              << " after the walk; they left " << leftTemporary << " entries under a temporary name and " << leftTwoNames
              << " files under two names; " << keptFolders << " folders could not be removed\n";
    EXPECT_GE(inside, wanted) << "too few kills landed inside a rename";
}

QUORVEL_ON_EVERY_VOLUME(VolumeKill);
QUORVEL_ON_EVERY_VOLUME(VolumeRandomKill);

}  // namespace
}  // namespace volumes
