// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// The real program in a subprocess, driven through its windows by the driver plugin.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "support/temp_folder.h"

namespace {

using test_support::TempFolder;

// The defaults describe a run that did not come about, so a test expecting an exit code fails on
// them.
struct Outcome {
    bool exited = false;
    int exitCode = -1;
    std::string errors;
};

// None also leaves out the driver plugin, so the script is not used then.
enum class Display { Offscreen, None };

// Starts the program in a child process, gathers what it writes to standard error until the pipe
// closes or the time is up, then collects its exit status. The driver reports a failed step on
// that same stream and exits with 70, so the errors tell which step went wrong.
Outcome runProgram(const std::string& workingDirectory, const std::string& script, Display display = Display::Offscreen) {
    int errorPipe[2];
    if (::pipe(errorPipe) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(errorPipe[1], STDERR_FILENO);
        ::close(errorPipe[0]);
        ::close(errorPipe[1]);
        // 126 here and 127 below tell a failed start from the program's own codes. The child
        // leaves by _exit so that it does not run the test process's exit handlers or flush its
        // copied buffers.
        if (::chdir(workingDirectory.c_str()) != 0) ::_exit(126);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("QT_QPA_PLATFORM");
        // The desktop's own display settings are gone by now in both cases, so the outcome does
        // not depend on where the tests are run.
        if (display == Display::Offscreen) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("QT_PLUGIN_PATH", QUORVEL_DRIVER_PLUGINS, 1);
            ::setenv("QT_QPA_GENERIC_PLUGINS", "quorveldriver", 1);
            ::setenv("QUORVEL_DRIVE", script.c_str(), 1);
        }
        ::execl(QUORVEL_PROGRAM, QUORVEL_PROGRAM, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(errorPipe[1]);
    Outcome outcome;
    // For a program that hangs altogether. A step that cannot be taken ends sooner, as the driver
    // gives up after 30 seconds, but only while the event loop still runs its timers.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    char buffer[4096];
    for (;;) {
        pollfd readable{errorPipe[0], POLLIN, 0};
        // Checked on every round, so a program that keeps writing is stopped too.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            outcome.errors += "\n(killed: no exit within the time allowed)";
            break;
        }
        // Waits 200 ms at most, so that a silent program cannot hold up the look at the deadline.
        if (::poll(&readable, 1, 200) <= 0) continue;
        const ssize_t got = ::read(errorPipe[0], buffer, sizeof buffer);
        // A read of 0 means that no process holds the write end any more. That is why the parent
        // closes its own copy before the loop; with it open, the end would not come.
        if (got <= 0) break;
        outcome.errors.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(errorPipe[0]);
    // Also needed after the kill, or the child would stay behind as a zombie.
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit code: exited stays false and the code is -1.
    outcome.exited = WIFEXITED(status);
    outcome.exitCode = outcome.exited ? WEXITSTATUS(status) : -1;
    return outcome;
}

// The driver compares whole window titles, so these must match the program's to the character.
const std::string Main = "Quorvel-批量文件改名";
const std::string About = "关于";
const std::string FileSelect = "选择改名文件";
const std::string AutoNumber = "自动编号改名";

// Writes one line as the driver's parseSteps reads it. An empty control means the window itself. A
// "|" or a line break within a field would split it; spaces at the ends are kept only in the
// argument.
std::string step(const std::string& window, const std::string& control, const std::string& action,
                 const std::string& argument = "") {
    return window + "|" + control + "|" + action + "|" + argument + "\n";
}

TEST(Program, EndsWithCodeZeroOnBothWaysOut) {
    struct Case {
        const char* behaviour;
        std::string script;
    };
    // Clicks are only queued, so the expect and wait steps on the other windows make sure that
    // these are really open before the way out is taken.
    const Case cases[] = {
        {"closing the main window", step(Main, "", "close")},
        {"pressing exit", step(Main, "按钮6", "click")},
        {"closing the main window while About is open",
         step(Main, "按钮5", "click") + step(About, "标签5", "expect", "确定") + step(Main, "", "close")},
        {"pressing exit while every other window is open",
         step(Main, "按钮5", "click") + step(Main, "按钮1", "click") + step(Main, "按钮3", "click") +
             step(About, "标签5", "expect", "确定") + step(FileSelect, "按钮1", "wait") +
             step(AutoNumber, "编辑框1", "text", "A") + step(Main, "按钮6", "click")},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        const Outcome outcome = runProgram(folder.path(), c.script);
        // Asked apart from the code, so that a crash or a kill shows as such.
        EXPECT_TRUE(outcome.exited) << c.behaviour << "\n" << outcome.errors;
        EXPECT_EQ(outcome.exitCode, 0) << c.behaviour << "\n" << outcome.errors;
    }
}

TEST(Program, SaysPlainlyWhenThereIsNoDisplay) {
    TempFolder folder;
    const Outcome outcome = runProgram(folder.path(), "", Display::None);
    // No step is driven here: the program has to end by itself.
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.errors.find("no display"), std::string::npos) << outcome.errors;
}

TEST(Program, RenamesChosenFilesFromTheWindowsEndToEnd) {
    TempFolder folder;
    // Each file holds its own first name as its content, so it can be recognised after the rename.
    for (const char* name : {"b.bmp", "a.bmp", "IMG_10.bmp", "IMG_9.bmp", "notes.txt"}) folder.writeFile(name);
    // The wait on the list holds back the select-all until the folder has been read. The count is
    // 4 because notes.txt is not a picture. The column step is met only when the list has rows and
    // each of them shows success.
    const std::string script = step(Main, "按钮1", "click") + step(FileSelect, "列表框1", "wait") +
                               step(FileSelect, "按钮3", "click") +
                               step(FileSelect, "标签2", "expect", "共选中 4 个文件") + step(FileSelect, "按钮1", "click") +
                               step(Main, "标签1", "expect", "共选择 4 个文件") + step(Main, "按钮3", "click") +
                               step(AutoNumber, "编辑框1", "text", "图") + step(AutoNumber, "按钮1", "click") +
                               step(Main, "按钮2", "click") + step(Main, "标签1", "expect", "改名处理结束,请查看!") +
                               step(Main, "超级列表框1", "column", "5=改名成功") + step(Main, "按钮6", "click");
    const Outcome outcome = runProgram(folder.path(), script);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    // New name to content, which shows the order of numbering: a before b, and IMG_9 before
    // IMG_10, so digits are compared as numbers.
    EXPECT_EQ(folder.files(), (std::map<std::string, std::string>{{"图001.bmp", "a.bmp"},
                                                                  {"图002.bmp", "b.bmp"},
                                                                  {"图003.bmp", "IMG_9.bmp"},
                                                                  {"图004.bmp", "IMG_10.bmp"},
                                                                  {"notes.txt", "notes.txt"}}));
}

// Choose a folder, select files, OK, number, rename, read each row's result and quit, with keys alone.
TEST(Program, DoesTheWholeJobFromTheKeyboard) {
    TempFolder folder;
    folder.makeDirectory("照片");
    // here.bmp lies outside the chosen folder and c.txt is no picture; both must keep their names.
    for (const char* name : {"照片/b.bmp", "照片/a.bmp", "照片/c.txt", "here.bmp"}) folder.writeFile(name);
    // With no control named, the keys go to whatever has the focus once the window is active.
    auto key = [](const std::string& window, const std::string& keys) { return step(window, "", "key", keys); };
    // The focus steps check the tab order and also hold the script until the key before them has
    // taken effect, since a key step waits only for its window to be active. Nothing is typed for
    // the prefix: Return accepts the window as it opens.
    const std::string script =
        step(Main, "按钮1", "focus") + key(Main, "Space") + step(FileSelect, "驱动器框1", "focus") +
        key(FileSelect, "Tab") + step(FileSelect, "目录框1", "focus") + key(FileSelect, "Right") +
        key(FileSelect, "Right") + key(FileSelect, "Tab") + step(FileSelect, "列表框1", "focus") +
        key(FileSelect, "Ctrl+A") + step(FileSelect, "标签2", "expect", "共选中 2 个文件") + key(FileSelect, "Return") +
        step(Main, "标签1", "expect", "共选择 2 个文件") + step(Main, "按钮1", "focus") + key(Main, "Tab") +
        key(Main, "Tab") + step(Main, "按钮3", "focus") + key(Main, "Space") + step(AutoNumber, "编辑框1", "focus") +
        key(AutoNumber, "Return") + step(Main, "按钮3", "focus") + key(Main, "Shift+Tab") + step(Main, "按钮2", "focus") +
        key(Main, "Space") + step(Main, "标签1", "expect", "改名处理结束,请查看!") + key(Main, "Tab") +
        key(Main, "Tab") + key(Main, "Tab") + key(Main, "Tab") + key(Main, "Tab") + step(Main, "超级列表框1", "focus") +
        key(Main, "End") + step(Main, "超级列表框1", "current", "0,5=改名成功") + key(Main, "Down") +
        step(Main, "超级列表框1", "current", "1,5=改名成功") + key(Main, "Tab") + step(Main, "按钮1", "focus") +
        key(Main, "Shift+Tab") + key(Main, "Shift+Tab") + step(Main, "按钮6", "focus") + key(Main, "Space");
    const Outcome outcome = runProgram(folder.path(), script);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    std::map<std::string, std::string> inPictures;
    // The renamed files are in the subfolder, so they are read here one by one, name to content.
    for (const auto& entry : std::filesystem::directory_iterator(folder.pathOf("照片"))) {
        std::ifstream file(entry.path());
        inPictures[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(file), {});
    }
    // The prefix is the "A" that the numbering window offers by itself. The contents keep the
    // folder part, as the files were written under those paths.
    EXPECT_EQ(inPictures, (std::map<std::string, std::string>{
                              {"A001.bmp", "照片/a.bmp"}, {"A002.bmp", "照片/b.bmp"}, {"c.txt", "照片/c.txt"}}));
    EXPECT_EQ(folder.files(), (std::map<std::string, std::string>{{"here.bmp", "here.bmp"}}));
}

TEST(Program, EndingDuringARenameWalkKeepsEveryFileUnderOneOfItsTwoNames) {
    // Enough files for the walk to be still busy when the way out is taken. The script below has
    // the number in its text, so the two must be changed together.
    constexpr int files = 3000;
    struct Case {
        const char* behaviour;
        std::string wayOut;
    };
    const Case cases[] = {{"pressing exit", step(Main, "按钮6", "click")}, {"closing the main window", step(Main, "", "close")}};
    for (const Case& c : cases) {
        // A fresh folder for each case, because the one before leaves some of its files renamed.
        TempFolder folder;
        for (int i = 1; i <= files; ++i) folder.writeFile("f" + std::to_string(i) + ".bmp");
        // The last wait is for success in the first row only, so the way out follows while later
        // rows are still to be renamed.
        const std::string script = step(Main, "按钮1", "click") + step(FileSelect, "列表框1", "wait") +
                                   step(FileSelect, "按钮3", "click") + step(FileSelect, "按钮1", "click") +
                                   step(Main, "标签1", "expect", "共选择 3000 个文件") +
                                   step(Main, "按钮3", "click") + step(AutoNumber, "按钮1", "click") +
                                   step(Main, "按钮2", "click") +
                                   step(Main, "超级列表框1", "cell", "0,5=改名成功") + c.wayOut;
        const Outcome outcome = runProgram(folder.path(), script);
        ASSERT_EQ(outcome.exitCode, 0) << c.behaviour << "\n" << outcome.errors;

        const auto onDisk = folder.files();
        // No file may be lost or added. The loop below relies on this one reading of the folder
        // for all its checks.
        ASSERT_EQ(onDisk.size(), static_cast<std::size_t>(files)) << c.behaviour;
        int renamed = 0;
        for (int i = 1; i <= files; ++i) {
            const std::string original = "f" + std::to_string(i) + ".bmp";
            char numbered[32];
            // At least three digits: 7 gives A007.bmp, 42 gives A042.bmp and 3000 gives A3000.bmp.
            std::snprintf(numbered, sizeof numbered, "A%s%d.bmp", i < 10 ? "00" : i < 100 ? "0" : "", i);
            // The content has to fit as well as the name, so a file that got another's number does
            // not count as renamed.
            const bool atNewName = onDisk.count(numbered) && onDisk.at(numbered) == original;
            const bool atOldName = onDisk.count(original) && onDisk.at(original) == original;
            // Exactly one of the two must hold: neither would mean a lost or mixed-up file, both a
            // copy left behind.
            EXPECT_NE(atNewName, atOldName) << c.behaviour << ": " << original;
            // The walk goes in list order: every renamed file comes before every file left alone.
            if (atNewName) {
                // Holds only without a gap: if files 1, 2 and 4 were renamed, the count would be 3
                // at i = 4.
                EXPECT_EQ(++renamed, i) << c.behaviour << ": " << original;
            }
        }
        // Together with the next check, this makes sure that the walk was cut short, since a walk
        // not begun or already finished would prove nothing.
        EXPECT_GT(renamed, 0) << c.behaviour;
        EXPECT_LT(renamed, files) << c.behaviour << ": the walk was not ended under way";
    }
}

}  // namespace
