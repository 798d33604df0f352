// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// On Wayland the compositor chooses where windows open, and weston opens each at a random place.
// Whatever place the file-selection window gets, one click on the main window brings the main
// window's row of buttons to the front, where they take clicks; the dialogs stay above the main
// window as its children. Weston's screen, its pointer and the clicks are real.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWindow>
#include <array>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>

#include "support/desktop_fixture.h"
#include "support/wayland_session.h"
#include "ui/about_window.h"
#include "ui/auto_number_dialog.h"
#include "ui/file_select_window.h"
#include "ui/main_window.h"

namespace ui {
namespace {

using test_support::ButtonMarkers;
using test_support::ChildMarker;
using test_support::paintIn;
using test_support::seenOn;
using test_support::TableMarker;

constexpr const char* MainTitle = "Quorvel-批量文件改名";
constexpr std::array<std::string_view, 6> MainButtons{
    main_window::ChooseFilesButton, main_window::RenameButton, main_window::AutoNumberButton,
    main_window::ClearButton,       main_window::AboutButton,  main_window::ExitButton};
constexpr int WaitMs = test_support::ScreenWaitMs;

class WaylandWindows : public test_support::DesktopFixture {
protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        weston = test_support::waylandSession().compositor;
    }

    // How many of a button's pixels the screen shows, out of all of them.
    static double shownShare(const QImage& screen, const QWidget* button, QRgb marker) {
        const qreal scale = button->devicePixelRatioF();
        const double all = button->width() * scale * button->height() * scale;
        return seenOn(screen, marker).pixels / all;
    }

    // Every button of the main window whole on the screen; those that are not, listed in `hidden`.
    bool allButtonsShown(const QImage& screen, QWidget* main, std::string* hidden = nullptr) {
        bool all = true;
        for (std::size_t i = 0; i < MainButtons.size(); ++i) {
            const double share = shownShare(screen, control(main, MainButtons[i]), ButtonMarkers[i]);
            // The focus frame and the scaled edges take a few pixels.
            if (share < 0.85) {
                all = false;
                if (hidden) *hidden += std::string(MainButtons[i]) + " (" + std::to_string(int(share * 100)) + " %) ";
            }
        }
        return all;
    }

    QWidget* showMainWindowMarked() {
        main_window::show(ui);
        QWidget* main = window(MainTitle);
        for (std::size_t i = 0; i < MainButtons.size(); ++i) paintIn(control(main, MainButtons[i]), ButtonMarkers[i]);
        paintIn(control(main, main_window::RenameList), TableMarker);
        return main;
    }

    test_support::Weston* weston = nullptr;
};

// Each xdg_toplevel's title and the toplevel it was given as parent, as the compositor logged them.
struct Toplevel {
    std::string title;
    std::string parent;  // empty: none
};

std::map<std::string, Toplevel> toplevelsIn(const std::string& log) {
    static const std::regex request(R"(rq xdg_toplevel@(\d+)\.set_(title|parent)\((.*)\)\s*$)");
    std::map<std::string, Toplevel> toplevels;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        std::smatch found;
        if (!std::regex_search(line, found, request)) continue;
        Toplevel& toplevel = toplevels[found[1]];
        std::string argument = found[3];
        if (found[2] == "title") {
            toplevel.title = argument.size() >= 2 ? argument.substr(1, argument.size() - 2) : argument;
        } else {
            const auto at = argument.find('@');
            toplevel.parent = at == std::string::npos ? std::string() : argument.substr(at + 1);
        }
    }
    return toplevels;
}

TEST_F(WaylandWindows, TheCompositorKeepsTheDialogsAboveTheMainWindowAndTheFileSelectionApart) {
    // The windows of the tests before, with the same titles, are in the log too.
    const std::size_t logBefore = weston->protocolLog().size();
    QWidget* main = showMainWindowMarked();
    for (std::string_view opener :
         {main_window::ChooseFilesButton, main_window::AutoNumberButton, main_window::AboutButton}) {
        click(main, opener);
    }
    const std::string_view titles[] = {file_select_window::design().title, auto_number_dialog::design().title,
                                       about_window::design().title};
    for (std::string_view title : titles) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return window(title) && window(title)->windowHandle()->isExposed(); }, WaitMs))
            << title;
    }
    settle();

    const auto toplevels = toplevelsIn(weston->protocolLog().substr(logBefore));
    std::map<std::string, std::string> toplevelOf;
    for (const auto& [id, toplevel] : toplevels) toplevelOf[toplevel.title] = id;
    const auto parentOf = [&](std::string_view title) {
        return toplevels.at(toplevelOf.at(std::string(title))).parent;
    };
    ASSERT_EQ(toplevelOf.size(), 4u) << weston->protocolLog();
    EXPECT_EQ(parentOf(file_select_window::design().title), "") << "a click on the main window must raise it";
    EXPECT_EQ(parentOf(auto_number_dialog::design().title), toplevelOf.at(MainTitle));
    EXPECT_EQ(parentOf(about_window::design().title), toplevelOf.at(MainTitle));
}

// A control with a window of its own is a sub-surface on Wayland, which Qt's backing store never
// commits: the compositor would show it as it was when another part of the window was committed.
TEST_F(WaylandWindows, TheMainWindowsControlsArePaintedIntoItsSurfaceWhateverWindowsOpen) {
    QWidget* main = showMainWindowMarked();
    for (std::string_view opener :
         {main_window::ChooseFilesButton, main_window::AutoNumberButton, main_window::AboutButton}) {
        click(main, opener);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return window(file_select_window::design().title) != nullptr; }, WaitMs));
    settle();
    for (const QWidget* control : main->findChildren<QWidget*>()) {
        if (control->window() != main) continue;  // a control of a window shown under it
        EXPECT_EQ(control->internalWinId(), WId(0)) << control->objectName().toStdString() << " has a window";
    }
}

TEST_F(WaylandWindows, OneClickOnTheMainWindowBringsItsButtonsInFrontOfTheFileSelection) {
    QWidget* main = showMainWindowMarked();
    std::string hidden;
    QImage shown = screenWhen([&](const QImage& screen) { return allButtonsShown(screen, main); });
    ASSERT_TRUE(allButtonsShown(shown, main, &hidden)) << "before any child window: " << hidden;

    clickOn(shown, ButtonMarkers[0]);
    const std::string_view files = file_select_window::design().title;
    ASSERT_TRUE(QTest::qWaitFor([&] { return window(files) != nullptr; }, WaitMs)) << "the click did not open it";
    paintIn(control(window(files), file_select_window::FileList), ChildMarker);
    shown = screenWhen([&](const QImage& screen) { return seenOn(screen, ChildMarker).pixels > 0; });
    ASSERT_GT(seenOn(shown, ChildMarker).pixels, 0) << "the file-selection window is not on the screen";
    allButtonsShown(shown, main, &hidden);
    std::printf("weston put the file-selection window over: %s\n", hidden.empty() ? "no button" : hidden.c_str());

    // Where the main window shows, in its table.
    clickOn(shown, TableMarker);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main; }, WaitMs))
        << "the compositor did not give the main window the keyboard";
    hidden.clear();
    shown = screenWhen([&](const QImage& screen) { return allButtonsShown(screen, main); });
    EXPECT_TRUE(allButtonsShown(shown, main, &hidden)) << "after a click on the main window: " << hidden;
    EXPECT_NE(window(files), nullptr) << "the file-selection window must stay open behind it";

    // A button right of the middle, where the file-selection window's place hides one most often.
    clickOn(shown, ButtonMarkers[4]);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window(about_window::design().title) != nullptr; }, WaitMs))
        << "the click on the button did not reach it";
}

TEST_F(WaylandWindows, ADialogOverTheButtonsTakesTheKeysOfAClickOnTheMainWindowAndClosesWithEscape) {
    QWidget* main = showMainWindowMarked();
    QImage shown = screenWhen([&](const QImage& screen) { return allButtonsShown(screen, main); });
    clickOn(shown, ButtonMarkers[4]);
    const std::string_view title = about_window::design().title;
    ASSERT_TRUE(QTest::qWaitFor([&] { return window(title) != nullptr; }, WaitMs)) << "the click did not open it";
    QWidget* about = window(title);
    paintIn(about, ChildMarker);
    const auto aboutShown = [&](const QImage& screen) {
        const qreal scale = about->devicePixelRatioF();
        return seenOn(screen, ChildMarker).pixels >= 0.85 * about->width() * scale * about->height() * scale;
    };
    shown = screenWhen(aboutShown);
    ASSERT_TRUE(aboutShown(shown)) << "the About window is not on the screen";

    clickOn(shown, TableMarker);
    // Weston keeps a window's dialog above it and hands it the keys of a click on the window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == about; }, WaitMs));
    EXPECT_TRUE(aboutShown(screenWhen(aboutShown))) << "the main window came in front of its dialog";

    ASSERT_TRUE(weston->pressKey("Escape"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window(title) == nullptr; }, WaitMs)) << "Esc did not close it";
    std::string hidden;
    shown = screenWhen([&](const QImage& screen) { return allButtonsShown(screen, main); });
    EXPECT_TRUE(allButtonsShown(shown, main, &hidden)) << "with the dialog closed: " << hidden;
}

}  // namespace
}  // namespace ui
