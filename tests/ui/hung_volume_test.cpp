// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include <QLabel>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "job/selection_import.h"
#include "platform/posix/posix_file_system.h"
#include "platform/qt/background_call.h"
#include "support/steered_volumes.h"
#include "support/temp_folder.h"
#include "support/ui_fixture.h"
#include "ui/auto_number_dialog.h"
#include "ui/file_select_window.h"
#include "ui/main_window.h"

namespace ui {
namespace {

using test_support::SteeredVolumes;
using test_support::TempFolder;
using Clock = std::chrono::steady_clock;

constexpr const char* MainTitle = "Quorvel-批量文件改名";
constexpr const char* FileSelectTitle = "选择改名文件";
const std::vector<std::string> OldNames{"a.bmp", "b.bmp", "c.bmp"};
const std::vector<std::string> NewNames{"A001.bmp", "A002.bmp", "A003.bmp"};

QString shown(const char* utf8) { return QString::fromUtf8(utf8); }

// Every question the windows ask a volume, held unanswered in turn as a volume that stops
// answering would hold it: the windows go on answering, and once the question is answered
// every row is true and no file is lost.
class HungVolume : public test_support::UiFixture {
protected:
    HungVolume() : HungVolume(std::make_shared<SteeredVolumes>()) {}
    explicit HungVolume(std::shared_ptr<SteeredVolumes> steered) : UiFixture(steered), volumes(std::move(steered)) {}
    void TearDown() override {
        volumes->holdQuestion(0);
        for (platform::qt::QtWindow* open : runtime.openWindows()) open->close();
        settle();
    }

    std::shared_ptr<SteeredVolumes> volumes;
    std::unique_ptr<TempFolder> folder;

    QWidget* main() const { return window(MainTitle); }
    QString statusShown() const { return control<QLabel>(main(), main_window::StatusLabel)->text(); }

    // A fresh folder of a.bmp, b.bmp and c.bmp, imported and numbered with every question answered.
    void importAndNumber() {
        volumes->holdQuestion(0);
        folder = std::make_unique<TempFolder>();
        for (const std::string& name : OldNames) folder->writeFile(name);
        if (!ui.mainWindow) main_window::show(ui);
        job::importSelection(job, folder->path(), {"a.bmp", "b.bmp", "c.bmp"},
                             platform::posix::PosixFileSystem().folderId(folder->path()));
        job.NumberingRule = {"A", "001", "1"};
        number();
    }
    void number() {
        click(main(), main_window::AutoNumberButton);
        click(window("自动编号改名"), auto_number_dialog::OkButton);
    }
    void rename() { click(main(), main_window::RenameButton); }
    // Window shortcuts (Esc, Ctrl+Z) act in the active window.
    void pressInMain(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        main()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main()));
        QTest::keyClick(main(), key, modifiers);
    }
    void undo() { pressInMain(Qt::Key_Z, Qt::ControlModifier); }

    struct Held {
        bool asked = false;  // the held question was asked, and the event loop ran while it waited
        std::string question;
    };
    // Runs the action with the nth question from now held; while it waits, `meanwhile` runs on
    // the event loop, and then the question is answered. The timer that does so runs only if the
    // event loop runs while the question waits: a window that waited for it would keep it held
    // until the gate gives up.
    Held runHolding(std::size_t n, const std::function<void()>& action, const std::function<void()>& meanwhile = {}) {
        Held held;
        volumes->holdQuestion(n);
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!volumes->holding()) return;
            watch.stop();
            held = {true, volumes->heldQuestion()};
            if (meanwhile) meanwhile();
            volumes->release();
        });
        watch.start();
        action();
        // Some questions are asked once earlier ones are answered; the last comes when none is in flight.
        int quietRounds = 0;
        eventually([&] {
            quietRounds = platform::qt::BackgroundCalls::inFlight() == 0 ? quietRounds + 1 : 0;
            return held.asked || quietRounds > 5;
        });
        EXPECT_FALSE(volumes->releasedByDeadline()) << "a window waited for " << volumes->heldQuestion();
        return held;
    }

    // Each file is under its new name where its row says "改名成功", and under its old name
    // everywhere else; nothing else is in the folder.
    void expectRowsTrue() const {
        std::map<std::string, std::string> expected;
        for (std::size_t row = 0; row < OldNames.size(); ++row) {
            const bool renamed = job.RenameTable.cell(row, job::ColResult) == "改名成功";
            expected[renamed ? NewNames[row] : OldNames[row]] = OldNames[row];
        }
        EXPECT_EQ(folder->files(), expected);
    }
    std::size_t filesRenamed() const {
        std::size_t renamed = 0;
        for (const std::string& name : NewNames) renamed += folder->exists(name) ? 1 : 0;
        return renamed;
    }

    static bool eventually(const std::function<bool()>& condition) {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (Clock::now() > deadline) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
};

TEST_F(HungVolume, NumberingRenameAndUndoWaitForEachQuestionWithTheWindowsAnswering) {
    const struct {
        const char* action;
        bool pressEsc;  // while the question waits
    } cases[] = {{"numbering", false}, {"rename", false}, {"rename", true}, {"undo", false}, {"undo", true}};
    for (const auto& step : cases) {
        const std::string action = step.action;
        std::size_t questions = 0;
        for (std::size_t n = 1;; ++n) {
            SCOPED_TRACE(action + (step.pressEsc ? " with Esc" : "") + ", question " + std::to_string(n));
            importAndNumber();
            if (action == "undo") {
                rename();
                ASSERT_EQ(filesRenamed(), NewNames.size());
            }
            std::size_t renamedWhenHeld = 0;
            const Held held = runHolding(
                n,
                [&] {
                    if (action == "numbering") number();
                    if (action == "rename") rename();
                    if (action == "undo") undo();
                },
                [&] {
                    renamedWhenHeld = filesRenamed();
                    if (step.pressEsc) pressInMain(Qt::Key_Escape);
                });
            if (!held.asked) break;
            ++questions;
            SCOPED_TRACE("held: " + held.question);
            expectRowsTrue();
            if (action == "numbering") EXPECT_EQ(filesRenamed(), 0U);
            if (step.pressEsc) {
                // Stopped once the file in flight is done.
                if (action == "rename") EXPECT_LE(filesRenamed(), renamedWhenHeld + 1);
                if (action == "undo") EXPECT_GE(filesRenamed() + 1, renamedWhenHeld);
            } else if (action != "numbering") {
                EXPECT_EQ(filesRenamed(), action == "rename" ? NewNames.size() : 0U);
            }
            const char* status = action == "numbering" ? "共选择 3 个文件"
                                 : action == "rename"  ? "改名处理结束,请查看!"
                                                       : "撤销改名结束,请查看!";
            EXPECT_TRUE(eventually([&] { return statusShown() == shown(status); })) << statusShown().toStdString();
        }
        // The folder is held, and each file asked for: far more than one question.
        EXPECT_GE(questions, action == "numbering" ? 2U : 4U) << action;
    }
}

// "退出" ends the program while a rename waits for its volume, without waiting for the volume.
TEST_F(HungVolume, ExitEndsTheProgramAtOnceWhileARenameWaitsForItsVolume) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto start = Clock::now();
    EXPECT_EXIT(
        {
            importAndNumber();
            runtime.atExit([this] { folder.reset(); });
            volumes->holdQuestion(6);  // the rename of b.bmp: after the release, hold, ids, listing and a.bmp
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (volumes->holding() && volumes->heldQuestion().starts_with("rename")) click(main(), main_window::ExitButton);
            });
            watch.start(5);
            rename();
            std::_Exit(3);  // the rename came to its end: "退出" did not end the program
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_LT(Clock::now() - start, SteeredVolumes::HeldAtMost);
}

TEST_F(HungVolume, TheFileSelectionWindowOpensAndFillsWhicheverQuestionWaits) {
    TempFolder start;
    for (const std::string& name : OldNames) start.writeFile(name);
    const std::string startPath = std::filesystem::canonical(start.path()).string();
    test_support::WorkingDirectory startHere(startPath);
    main_window::show(ui);
    const auto listed = [&] {
        QWidget* files = window(FileSelectTitle);
        if (!files) return QStringList{};
        QStringList names;
        const QAbstractItemModel* model = control<QListView>(files, file_select_window::FileList)->model();
        for (int row = 0; row < model->rowCount(); ++row) names << model->index(row, 0).data().toString();
        return names;
    };
    std::size_t questions = 0;
    for (std::size_t n = 1;; ++n) {
        SCOPED_TRACE("question " + std::to_string(n));
        const Held held = runHolding(n, [&] {
            click(main(), main_window::ChooseFilesButton);
            ASSERT_NE(window(FileSelectTitle), nullptr);
            // Everything asked while the window opens is answered in the end.
            EXPECT_TRUE(eventually([&] {
                return listed() == QStringList{"a.bmp", "b.bmp", "c.bmp"} &&
                       platformWindow(FileSelectTitle)->directoryBox(file_select_window::DirectoryBox).path() ==
                           startPath;
            })) << listed().join(' ').toStdString();
        });
        platformWindow(FileSelectTitle)->close();
        settle();
        if (!held.asked) break;
        ++questions;
    }
    // The start folder, the tree's folders from the root down, each drive, the list.
    EXPECT_GE(questions, 5U);
}

}  // namespace
}  // namespace ui
