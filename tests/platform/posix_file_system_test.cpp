// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/time.h>

#include <filesystem>
#include <map>
#include <vector>

#include "support/entries.h"
#include "support/temp_folder.h"

namespace platform::posix {
namespace {

using test_support::TempFolder;
using Files = std::map<std::string, std::string>;

// Every call that changed (or tried to change) a volume while a Recorder lived: "name outcome",
// the outcome as 0 or the errno's name.
std::vector<std::string> recorded;

// Runs PosixFileSystem and its helper functions against real files in a temporary folder. The
// rename tests compare the returned result with what the folder holds afterwards; where the steps
// matter too, a Recorder hooks the calls that change the volume and lists them with their
// outcomes. The tests of temporary paths and of names for fusefat only compute on strings. The
// find tests walk a listing from findFirst through findNext or findRest until an empty name ends
// it.
class Recorder {
public:
    // Use one Recorder at a time: all of them share the list, which is emptied here, and the
    // destructor sets the hook to null instead of bringing back an earlier one.
    Recorder() {
        recorded.clear();
        setVolumeCallHook([](VolumeCall call, const Text&, const Text&, int outcome) {
            // strerrorname_np, a glibc function, gives the symbol, such as "EEXIST", which does
            // not vary with the language as the text of strerror can.
            recorded.push_back(std::string(nameOf(call)) + " " + (outcome == 0 ? "0" : strerrorname_np(outcome)));
        });
    }
    ~Recorder() { setVolumeCallHook(nullptr); }
    // A copy's destructor would remove the hook while the first Recorder was still in use.
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    std::vector<std::string> calls() const { return recorded; }
};

using Calls = std::vector<std::string>;

// GoogleTest makes a new fixture object for each test, so no test sees files left by another.
class PosixRename : public ::testing::Test {
protected:
    TempFolder folder;
    PosixFileSystem fileSystem;

    bool rename(const std::string& from, const std::string& to) {
        return fileSystem.rename(folder.pathOf(from), folder.pathOf(to));
    }
    // Gives both files one modification time.
    void sameTime(const std::string& first, const std::string& second) {
        // The first entry is the access time and the second the modification time; utimensat takes
        // them in this order.
        const timespec times[2] = {{1'700'000'000, 0}, {1'700'000'000, 0}};
        // A failed ASSERT returns from this helper only, and the calling test goes on.
        ASSERT_EQ(::utimensat(AT_FDCWD, folder.pathOf(first).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
        ASSERT_EQ(::utimensat(AT_FDCWD, folder.pathOf(second).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
};

TEST_F(PosixRename, MakesEveryChangeToTheVolumeThroughTheHook) {
    folder.writeFile("a.jpg");
    folder.writeFile("taken.jpg");
    Recorder recorder;
    EXPECT_TRUE(rename("a.jpg", "b.jpg"));
    EXPECT_FALSE(rename("b.jpg", "taken.jpg"));
    // The whole list is compared, so an additional call would fail the test: a refused rename ends
    // after its one attempt.
    EXPECT_EQ(recorder.calls(), (Calls{"renameat2 0", "renameat2 EEXIST"}));
}

TEST_F(PosixRename, MovesAFileToAFreeName) {
    folder.writeFile("a.jpg");
    EXPECT_TRUE(rename("a.jpg", "b.jpg"));
    // A file written without contents given holds its own first name, so "b.jpg" holding "a.jpg"
    // shows that the file itself was moved.
    EXPECT_EQ(folder.files(), (Files{{"b.jpg", "a.jpg"}}));
}

TEST_F(PosixRename, RefusesEveryImpossibleRenameAndChangesNothing) {
    folder.writeFile("a.jpg");
    folder.writeFile("taken.jpg");
    folder.makeDirectory("sub");
    // The snapshot maps names to contents, so it would also show a target that was overwritten
    // under an unchanged name.
    const Files before = folder.files();
    struct Case {
        const char* behaviour;
        std::string from, to;
    };
    const Case cases[] = {
        {"existing target", "a.jpg", "taken.jpg"},
        {"missing file", "gone.jpg", "new.jpg"},
        {"name over 255 bytes", "a.jpg", std::string(256, 'n')},
        {"missing target directory", "a.jpg", "nowhere/a.jpg"},
        {"empty new name", "a.jpg", ""},
        {"existing directory as target", "a.jpg", "sub"},
        {"directory into itself", "sub", "sub/inner"},
    };
    for (const Case& c : cases) EXPECT_FALSE(rename(c.from, c.to)) << c.behaviour;
    EXPECT_EQ(folder.files(), before);
    // files() leaves folders out, so "sub" needs a check of its own.
    EXPECT_TRUE(folder.exists("sub"));
}

TEST_F(PosixRename, RefusesAnotherDevice) {
    struct stat here {}, shm {};
    // A rename cannot cross file systems, and different device numbers show that there are two.
    // Where /dev/shm is absent or on the same device, there is nothing to test.
    if (::stat(folder.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev) {
        GTEST_SKIP() << "no second file system to rename onto";
    }
    folder.writeFile("a.jpg");
    // The process id keeps test runs at the same time from using one name in this shared folder.
    const std::string elsewhere = "/dev/shm/quorvel-test-" + std::to_string(::getpid());
    EXPECT_FALSE(fileSystem.rename(folder.pathOf("a.jpg"), elsewhere));
    EXPECT_TRUE(folder.exists("a.jpg"));
    ::unlink(elsewhere.c_str());
}

TEST_F(PosixRename, SucceedsOntoItsOwnPath) {
    folder.writeFile("a.jpg");
    EXPECT_TRUE(rename("a.jpg", "a.jpg"));
    // "/./" spells the same path differently, so comparing the two strings alone would not show
    // that source and target are one entry.
    EXPECT_TRUE(fileSystem.rename(folder.path() + "/./a.jpg", folder.pathOf("a.jpg")));
    EXPECT_EQ(folder.files(), (Files{{"a.jpg", "a.jpg"}}));
}

// Where names are told apart byte for byte, a taken target is another entry: the rename is
// refused at once, never tried through a temporary name that a crash could leave behind.
TEST_F(PosixRename, RefusesASecondHardLinkOfTheSameFileAtOnce) {
    folder.writeFile("a.jpg");
    // Both names now lead to one inode, so device and inode numbers cannot show that the target is
    // a separate entry. The names differ only in case, which makes the pair look like a single
    // file on a volume that ignores case.
    ASSERT_EQ(::link(folder.pathOf("a.jpg").c_str(), folder.pathOf("A.JPG").c_str()), 0);
    Recorder recorder;
    EXPECT_FALSE(rename("a.jpg", "A.JPG"));
    // A detour through a temporary name would appear here as further calls.
    EXPECT_EQ(recorder.calls(), (Calls{"renameat2 EEXIST"}));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"A.JPG", "a.jpg"}));
}

TEST_F(PosixRename, RefusesAnotherFileOfEqualSizeAndTimeAtOnce) {
    // Both contents are 11 bytes long, and sameTime makes the times equal too, so only the
    // contents tell which file is which afterwards.
    folder.writeFile("b.jpg", "same size 1");
    folder.writeFile("taken.jpg", "same size 2");
    sameTime("b.jpg", "taken.jpg");
    Recorder recorder;
    EXPECT_FALSE(rename("b.jpg", "taken.jpg"));
    EXPECT_EQ(recorder.calls(), (Calls{"renameat2 EEXIST"}));
    EXPECT_EQ(folder.files(), (Files{{"b.jpg", "same size 1"}, {"taken.jpg", "same size 2"}}));
}

TEST_F(PosixRename, ProbesThatThisFolderTellsSpellingsApart) {
    // The folder is still empty here, so the answer cannot depend on finding a file to try.
    EXPECT_EQ(probeSpellings(folder.path() + "/"), Spellings::Exact);
    folder.writeFile("Photo.jpg");
    EXPECT_EQ(probeSpellings(folder.path() + "/"), Spellings::Exact);
    // This is "Photo.jpg" with the case of every letter swapped. Looking up the swapped spelling
    // now succeeds although the folder keeps both names apart, and the probe must not take that
    // for one file under two spellings.
    folder.writeFile("pHOTO.JPG");
    EXPECT_EQ(probeSpellings(folder.path() + "/"), Spellings::Exact);
    // A folder that does not exist also counts as Exact.
    EXPECT_EQ(probeSpellings(folder.pathOf("missing") + "/"), Spellings::Exact);
}

TEST_F(PosixRename, ChangesOnlyTheCaseOnACaseSensitiveVolume) {
    folder.writeFile("a.JPG");
    EXPECT_TRUE(rename("a.JPG", "a.jpg"));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"a.jpg"}));
}

// renameByHardLink returns 0 or an errno value, not a bool. Making a link fails when the target
// name exists, which is why this way cannot replace a file.
TEST_F(PosixRename, HardLinkFallbackNeverReplacesAndMovesOnlyFiles) {
    folder.writeFile("a.jpg");
    folder.writeFile("taken.jpg");
    folder.makeDirectory("album");
    const auto renameByLink = [&](const std::string& from, const std::string& to) {
        return renameByHardLink(folder.pathOf(from), folder.pathOf(to));
    };
    EXPECT_EQ(renameByLink("a.jpg", "taken.jpg"), EEXIST);
    EXPECT_EQ(renameByLink("gone.jpg", "new.jpg"), ENOENT);
    EXPECT_EQ(renameByLink("album", "photos"), EPERM);  // folders take the placeholder
    EXPECT_EQ(renameByLink("a.jpg", std::string(256, 'n')), ENAMETOOLONG);
    // The list of names would also reveal a link left behind by one of the failed attempts.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"a.jpg", "album", "taken.jpg"}));

    EXPECT_EQ(renameByLink("a.jpg", "b.jpg"), 0);
    EXPECT_EQ(folder.files(), (Files{{"b.jpg", "a.jpg"}, {"taken.jpg", "taken.jpg"}}));
    struct stat info {};
    ASSERT_EQ(::lstat(folder.pathOf("b.jpg").c_str(), &info), 0);
    // A link count of 1 shows that the old name was removed, not merely missing from the listing.
    EXPECT_EQ(info.st_nlink, 1u);
}

TEST(TemporaryPath, IsVisibleBesideTheFileAndBeginsWithItsName) {
    struct Case {
        std::string oldName;
        std::size_t keptBytes;  // of the old name, at the start of the temporary one
    };
    const std::string cjk = "图";
    // With a process id of 12345 the suffix "~quorvel-12345-42" takes 17 bytes. A name of 200
    // bytes then stays whole at 217 in total, while one of 255 keeps its first 238.
    const Case cases[] = {
        {"a001.txt", 8},
        {".hidden", 7},
        {std::string(200, 'n'), 200},
        {std::string(255, 'n'), 255 - std::string("~quorvel-" + std::to_string(::getpid()) + "-42").size()},
    };
    for (const Case& c : cases) {
        const std::string path = temporaryPathFor("/pics/" + c.oldName, 42);
        ASSERT_EQ(path.rfind("/pics/", 0), 0u);
        // The 6 bytes cut off are "/pics/", because the limit of 255 holds for the name and not
        // for the path.
        const std::string name = path.substr(6);
        EXPECT_LE(name.size(), 255u);
        EXPECT_EQ(name.substr(0, c.keptBytes), c.oldName.substr(0, c.keptBytes));
        EXPECT_EQ(name.substr(c.keptBytes), "~quorvel-" + std::to_string(::getpid()) + "-42") << c.oldName;
    }
    // The number alone must make the paths differ, since file and process are the same.
    EXPECT_NE(temporaryPathFor("/pics/a", 1), temporaryPathFor("/pics/a", 2));
    // A long name is cut between characters, never inside one, whatever their length.
    for (const std::string& character : {std::string("\xc3\xa9"), cjk, std::string("\xf0\x9f\x93\xb7")}) {
        std::string longName;
        while (longName.size() < 250) longName += character;
        // The path has no folder part here, and the result is then a bare name.
        const std::string name = temporaryPathFor(longName, 7);
        // The characters used contain no "~", so the first one found begins the suffix.
        const std::string kept = name.substr(0, name.find('~'));
        EXPECT_EQ(kept.size() % character.size(), 0u) << character;
        // Cutting between characters may give up at most 3 bytes, for a character of 4. With a
        // process id of five digits the suffix takes 16 and leaves 239: characters of 2, 3 and 4
        // bytes then keep 238, 237 and 236, all above the bound of 235.
        EXPECT_GT(kept.size(), 255u - 4 - std::string("~quorvel-" + std::to_string(::getpid()) + "-7").size());
        EXPECT_EQ(longName.rfind(kept, 0), 0u);
        EXPECT_LE(name.size(), 255u);
    }
}

TEST(TemporaryPath, FitsTheLongestNameGiven) {
    const std::string suffix = "~quorvel-" + std::to_string(::getpid()) + "-3";
    const std::string old = std::string(200, 'x') + ".jpg";
    // The given limit covers the suffix as well, so the old name is shortened to make room, and
    // its ending ".jpg" gets no special treatment.
    EXPECT_EQ(temporaryPathFor("/pics/" + old, 3, FusefatLongestSafeName),
              "/pics/" + old.substr(0, FusefatLongestSafeName - suffix.size()) + suffix);
}

// fusefat loses a file whose rename it refuses: only names it is sure to take go to it.
TEST(Fusefat, TakesSafelyOnlyShortPrintableAsciiNamesWithoutTheCharactersFatRefuses) {
    struct Case {
        std::string name;
        bool safe;
    };
    // The limit is inclusive: a name of exactly FusefatLongestSafeName bytes passes and one byte
    // more does not. The tab and \x7f lie just outside the printable range of ASCII, on either
    // side.
    const Case cases[] = {
        {"A001.jpg", true},
        {"a+b,c;d=e[f]g h.jpg", true},
        {"trailing.", true},
        {std::string(FusefatLongestSafeName, 'n'), true},
        {std::string(FusefatLongestSafeName + 1, 'n'), false},  // its entries could straddle two cluster ends
        {"", false},
        {"图001.jpg", false},
        {"\xb2\xe2.jpg", false},
        {"a\tb.jpg", false},
        {"a\x7f.jpg", false},
    };
    for (const Case& c : cases) EXPECT_EQ(fusefatTakesSafely(c.name), c.safe) << c.name;
    // Each character is tried in a name of its own, so one that is wrongly accepted cannot hide
    // behind another.
    for (const char refused : std::string("\"*:<>?\\|")) EXPECT_FALSE(fusefatTakesSafely(std::string("a") + refused)) << refused;
}

// A name from an old archive in GBK is no UTF-8: it is cut at the byte, keeping all that fits.
TEST(TemporaryPath, BeginsWithAsMuchOfANonUtf8NameAsFits) {
    std::string gbk;
    // 123 characters of 2 bytes and the ending make 250 bytes. With a suffix of 16 bytes, 239
    // remain, an odd number, so the cut falls inside a character.
    for (int i = 0; i < 123; ++i) gbk += "\xb0\xa1";  // 啊
    gbk += ".jpg";
    const std::string suffix = "~quorvel-" + std::to_string(::getpid()) + "-0";
    const std::string name = temporaryPathFor("/pics/" + gbk, 0).substr(6);
    EXPECT_EQ(name, gbk.substr(0, 255 - suffix.size()) + suffix);
    // A byte that only looks like the start of a UTF-8 character, just before the cut, is kept too.
    const std::string latin1 = std::string(255 - suffix.size() - 1, 'n') + "\xe9t\xe9.jpg";
    // With a suffix of 16 bytes, 238 letters and the first \xe9 fill the 239 bytes left. In UTF-8
    // that byte would begin a character of three, but "t" cannot continue it, so it is not dropped
    // as a cut-off character.
    EXPECT_EQ(temporaryPathFor(latin1, 0), latin1.substr(0, 255 - suffix.size()) + suffix);
}

class PosixFind : public ::testing::Test {
protected:
    TempFolder folder;
    PosixFileSystem fileSystem;

    TextList findAll(const std::string& pattern) {
        FindState state;
        TextList names;
        // An empty text ends the listing, which works because no directory entry has an empty
        // name.
        for (Text name = fileSystem.findFirst(pattern, state); !name.empty(); name = fileSystem.findNext(state)) {
            names.push_back(name);
        }
        // Asking again after the end must give the end again, also when findFirst itself found
        // nothing.
        EXPECT_EQ(fileSystem.findNext(state), "");
        fileSystem.findClose(state);
        return names;
    }
};

TEST_F(PosixFind, YieldsBareNamesIncludingDotEntriesAndFolders) {
    folder.writeFile("b2.txt");
    folder.writeFile("b10.txt");
    folder.makeDirectory("dir");
    // "*.*" takes "dir", which has no dot. The natural order puts "b2.txt" before "b10.txt", where
    // plain byte order would do the reverse.
    EXPECT_EQ(findAll(folder.path() + "/*.*"), (TextList{".", "..", "b2.txt", "b10.txt", "dir"}));
    // The doubled slash must still lead to the folder, and the capitals in the pattern must still
    // match ".txt".
    EXPECT_EQ(findAll(folder.path() + "//*.TXT"), (TextList{"b2.txt", "b10.txt"}));
}

TEST_F(PosixFind, GivesTheRestInOneListWhereverTheFindStands) {
    for (const char* name : {"a1", "a2", "a10"}) folder.writeFile(name);
    const TextList all{".", "..", "a1", "a2", "a10"};
    // findFirst has always given one name, so counting starts at 1. At 5 every name has been
    // handed out and findRest has nothing left to give.
    for (std::size_t given = 1; given <= all.size(); ++given) {
        FindState state;
        TextList names{fileSystem.findFirst(folder.path() + "/*.*", state)};
        while (names.size() < given) names.push_back(fileSystem.findNext(state));
        for (const std::string_view name : fileSystem.findRest(state)) names.emplace_back(name);
        EXPECT_EQ(names, all) << "after " << given;
        EXPECT_EQ(fileSystem.findNext(state), "") << "after " << given;
        // findRest uses up the find: both ways of asking for more must come back empty.
        EXPECT_TRUE(fileSystem.findRest(state).empty()) << "after " << given;
    }
}

TEST_F(PosixFind, EndsAtOnceWhenNothingCanBeListed) {
    // Even "." and ".." are filtered by the pattern, so a folder without matches gives no names at
    // all.
    EXPECT_TRUE(findAll(folder.path() + "/*.none").empty());
    // Nothing follows the slash, and an empty pattern matches no name.
    EXPECT_TRUE(findAll(folder.path() + "/").empty());
    EXPECT_TRUE(findAll(folder.pathOf("missing") + "/*.*").empty());
    // This state was never given to findFirst, and both findNext and findClose must accept it as
    // it is.
    FindState never;
    EXPECT_EQ(fileSystem.findNext(never), "");
    fileSystem.findClose(never);
}

}  // namespace
}  // namespace platform::posix
