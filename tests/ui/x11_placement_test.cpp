// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// Where the windows open under a real X11 window manager, which draws frames of its own sizes
// around them: the main window is moved to each corner, the middle of each edge and the centre
// of the screen, and each window that it opens must leave its row of buttons in view.
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <array>
#include <cstdio>
#include <string>

#include "support/ui_fixture.h"
#include "support/x11_desktop.h"
#include "ui/about_window.h"
#include "ui/auto_number_dialog.h"
#include "ui/file_select_window.h"
#include "ui/main_window.h"

namespace ui {
namespace {

constexpr const char* MainTitle = "Quorvel-批量文件改名";
constexpr std::array<std::string_view, 6> MainButtons{
    main_window::ChooseFilesButton, main_window::RenameButton, main_window::AutoNumberButton,
    main_window::ClearButton,       main_window::AboutButton,  main_window::ExitButton};
// Generous for a busy machine; the waits end as soon as what they wait for holds.
constexpr int WaitMs = 30000;

std::string shown(const QRect& rect) {
    return "(" + std::to_string(rect.x()) + ", " + std::to_string(rect.y()) + ") " + std::to_string(rect.width()) +
           " x " + std::to_string(rect.height());
}

// Framed: the window manager has told the frame's size, and Qt counts it in frameGeometry.
bool framed(const QWidget* window) {
    return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed() &&
           window->frameGeometry() != window->geometry();
}

QRect onScreen(const QWidget* control) { return {control->mapToGlobal(QPoint(0, 0)), control->size()}; }

// Whether some place on the screen leaves an area clear of a window of this size.
bool roomBeside(const QRect& area, QSize window, const QRect& screen) {
    return area.left() - screen.left() >= window.width() || screen.right() - area.right() >= window.width() ||
           area.top() - screen.top() >= window.height() || screen.bottom() - area.bottom() >= window.height();
}

class X11Placement : public test_support::UiFixture {
protected:
    void SetUp() override {
        const test_support::X11Session& session = test_support::x11Session();
        if (session.toolsMissing) GTEST_SKIP() << session.whyNot;
        ASSERT_NE(session.desktop, nullptr) << session.whyNot;
    }
};

TEST_F(X11Placement, NoChildWindowCoversTheMainWindowsButtonsWhereverItStands) {
    const std::vector<test_support::ChildWindow> children = test_support::childWindowsOfTheMainWindow();
    main_window::show(ui);
    QWidget* main = window(MainTitle);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return framed(main); }, WaitMs)) << "the window manager framed no window";
    const QRect screen = main->screen()->availableGeometry();
    std::printf("screen %s, main window's frame %s around %s\n", shown(screen).c_str(),
                shown(main->frameGeometry()).c_str(), shown(main->geometry()).c_str());

    for (int down = 0; down <= 2; ++down) {
        for (int across = 0; across <= 2; ++across) {
            const QSize room = screen.size() - main->frameGeometry().size();
            const QPoint place = screen.topLeft() + QPoint(room.width() * across / 2, room.height() * down / 2);
            main->move(place);
            // A pixel off where the scale rounds the frame's size.
            const bool moved = QTest::qWaitFor(
                [&] { return (main->frameGeometry().topLeft() - place).manhattanLength() <= 2; }, WaitMs);
            EXPECT_TRUE(moved) << "the main window stays at " << shown(main->frameGeometry()) << ", not at "
                               << place.x() << ", " << place.y();
            for (const test_support::ChildWindow& child : children) {
                const std::string where = child.design.title + " over the main window at " +
                                          shown(main->frameGeometry());
                SCOPED_TRACE(where);
                click(main, child.opener);
                QWidget* opened = nullptr;
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] { return (opened = window(child.design.title)) != nullptr && framed(opened); }, WaitMs));
                const QRect frame = opened->frameGeometry();
                // A pixel over where the scale rounds the frame's place and size each on its own.
                EXPECT_TRUE(screen.adjusted(-1, -1, 1, 1).contains(frame)) << shown(frame);

                QRect row, always;
                std::string covered;
                for (std::size_t i = 0; i < MainButtons.size(); ++i) {
                    const QRect button = onScreen(control<QPushButton>(main, MainButtons[i]));
                    row |= button;
                    if (i < 2) always |= button;
                    if (!button.intersects(frame)) continue;
                    covered += (covered.empty() ? "" : ", ") + std::string(MainButtons[i]);
                }
                std::printf("%s: opens at %s, covers [%s]\n", where.c_str(), shown(frame).c_str(), covered.c_str());
                if (roomBeside(row, frame.size(), screen)) {
                    EXPECT_EQ(covered, "") << "opens at " << shown(frame);
                } else if (roomBeside(always, frame.size(), screen)) {
                    EXPECT_FALSE(always.intersects(frame)) << "opens at " << shown(frame) << " over " << covered;
                }
                platformWindow(child.design.title)->close();
                ASSERT_TRUE(QTest::qWaitFor([&] { return window(child.design.title) == nullptr; }, WaitMs));
            }
        }
    }
}

}  // namespace
}  // namespace ui
