// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// Where the windows open: on the 1280 x 1024 screen that the window tests run on, and on the
// smaller screens that ctest gives this test (1024 x 768, and 1366 x 768 at 125 % and
// 1920 x 1080 at 150 % in logical pixels).
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "support/ui_fixture.h"
#include "ui/about_window.h"
#include "ui/auto_number_dialog.h"
#include "ui/file_select_window.h"
#include "ui/main_window.h"

namespace ui {
namespace {

constexpr const char* MainTitle = "Quorvel-批量文件改名";

// The window's outer frame on the screen, at least as large as its design: window managers
// draw frames of their own sizes around it.
QRect outerFrame(const QWidget* window, const platform::WindowDesign& design) {
    const QRect frame = window->frameGeometry();
    return {frame.topLeft(), frame.size().expandedTo(QSize(design.width, design.height))};
}

class WindowPlacement : public test_support::UiFixture {};

TEST_F(WindowPlacement, NoChildWindowCoversAButtonOfTheMainWindowAndAllStayOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();

    const std::vector<test_support::ChildWindow> children = test_support::childWindowsOfTheMainWindow();
    for (const test_support::ChildWindow& child : children) {
        main_window::show(ui);
        QWidget* main = window(MainTitle);
        click(main, child.opener);
        settle();
        QWidget* opened = window(child.design.title);
        ASSERT_NE(opened, nullptr) << child.design.title;
        const QRect childFrame = outerFrame(opened, child.design);
        EXPECT_TRUE(screen.contains(outerFrame(main, main_window::design()))) << child.design.title;
        EXPECT_TRUE(screen.contains(childFrame)) << child.design.title;
        for (std::string_view name : {main_window::ChooseFilesButton, main_window::RenameButton,
                                      main_window::AutoNumberButton, main_window::ClearButton, main_window::AboutButton,
                                      main_window::ExitButton}) {
            const auto* button = control<QPushButton>(main, name);
            const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
            EXPECT_FALSE(onScreen.intersects(childFrame)) << child.design.title << " covers " << name;
        }
        // Transient for the main window, so that window managers keep it above the main window.
        ASSERT_NE(opened->windowHandle(), nullptr);
        EXPECT_EQ(opened->windowHandle()->transientParent(), main->windowHandle()) << child.design.title;
        EXPECT_EQ(opened->windowType(), Qt::Dialog) << child.design.title;
        main->close();
        settle();
        ui.mainWindow = nullptr;
    }
}

TEST_F(WindowPlacement, TheFileSelectionWindowOpensWhereItsDesignPutsIt) {
    if (QGuiApplication::primaryScreen()->availableGeometry().height() < 1024) {
        GTEST_SKIP() << "no room beside or below the file-selection window's place for the main window";
    }
    main_window::show(ui);
    click(window(MainTitle), main_window::ChooseFilesButton);
    const platform::WindowDesign& files = file_select_window::design();
    EXPECT_EQ(window(files.title)->frameGeometry().topLeft(), QPoint(files.left, files.top));
}

}  // namespace
}  // namespace ui
