// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// Every window works from the keyboard, and a keyboard user always sees where focus is. Keys go
// where a user's keys go: to the focused control of the active window.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <filesystem>

#include "job/selection_import.h"
#include "support/temp_folder.h"
#include "support/ui_fixture.h"
#include "ui/about_window.h"
#include "ui/file_select_window.h"
#include "ui/main_window.h"

namespace ui {
namespace {

// Drives the main, file selection and About windows with synthetic key presses and checks where
// focus lands, what a key triggers, and that focus can be seen in the drawn pixels. Key presses
// name no target widget, so each test first asserts the active window or the focused control;
// otherwise a key could go elsewhere. The fixture starts the tests in a temporary folder, which is
// how the file selection window comes to list files written there.
constexpr const char* MainTitle = "Quorvel-批量文件改名";
constexpr const char* FileSelectTitle = "选择改名文件";
constexpr const char* AboutTitle = "关于";

// Lost focus comes back as "(none)" instead of a null dereference, so a failed comparison says
// what happened.
std::string focusName() {
    const QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName().toStdString() : std::string("(none)");
}

// With a null widget QTest picks the receiver from the current focus. The cast chooses the QWidget
// overload, since a bare nullptr would fit the QWindow one as well.
void press(QKeyCombination key) { QTest::keyClick(static_cast<QWidget*>(nullptr), key.key(), key.keyboardModifiers()); }

class Keyboard : public test_support::UiFixture {
protected:
    // Must stay declared before startHere, whose initializer reads its path; destruction then also
    // runs in reverse, the working directory object first.
    test_support::TempFolder folder;
    test_support::WorkingDirectory startHere{std::filesystem::canonical(folder.path()).string()};

    QWidget* mainWithRows() {
        main_window::show(ui);
        job::importSelection(job, "/pics", {"a.jpg", "b.jpg", "c.jpg"});
        settle();
        return window(MainTitle);
    }
};

TEST_F(Keyboard, TabWalksTheMainWindowsButtonsAndTheTableAndLeavesTheTable) {
    QWidget* main = mainWithRows();
    ASSERT_EQ(QApplication::activeWindow(), main);
    EXPECT_EQ(focusName(), main_window::ChooseFilesButton) << "the first button has focus at start";
    std::vector<std::string> walked;
    for (int i = 0; i < 7; ++i) {
        press(Qt::Key_Tab);
        walked.push_back(focusName());
    }
    // Starting from 按钮1, presses one to five reach 按钮2 to 按钮6, the sixth the table, and the
    // seventh wraps round to 按钮1. A label that began to take focus would shift this list.
    EXPECT_EQ(walked, (std::vector<std::string>{"按钮2", "按钮3", "按钮4", "按钮5", "按钮6", "超级列表框1", "按钮1"}));

    struct Case {
        QKeyCombination key;
        std::string_view lands;
    };
    // Forward from the table wraps to the first button, and backward gives the exit button just
    // before it. Qt reports Shift+Tab as Key_Backtab, hence that key together with the modifier.
    const Case cases[] = {
        {Qt::Key_Tab, main_window::ChooseFilesButton},
        {Qt::SHIFT | Qt::Key_Backtab, main_window::ExitButton},
        {Qt::CTRL | Qt::Key_Tab, main_window::ChooseFilesButton},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, main_window::ExitButton},
    };
    auto* table = control<QTableView>(main, main_window::RenameList);
    for (const Case& c : cases) {
        // The previous case moved focus out of the table, so it is put back before each key.
        table->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(focusName(), main_window::RenameList);
        press(c.key);
        EXPECT_EQ(focusName(), c.lands) << QKeySequence(c.key).toString().toStdString();
    }
    // Inside the table the arrows move between cells.
    table->setFocus(Qt::TabFocusReason);
    // From row 0, old name, Right goes to the new name in the same row and Down to row 1, which is
    // the cell expected below.
    table->setCurrentIndex(table->model()->index(0, job::ColOldName));
    press(Qt::Key_Right);
    press(Qt::Key_Down);
    EXPECT_EQ(table->currentIndex(), table->model()->index(1, job::ColNewName));
}

TEST_F(Keyboard, EnterAndEscPressTheFileSelectionWindowsOkAndCancel) {
    for (const char* name : {"a.bmp", "b.bmp"}) folder.writeFile(name);
    struct Case {
        Qt::Key key;
        std::size_t chosen;  // the chosen names afterwards
    };
    // Return and the keypad's Enter are separate key codes. Esc must leave 0 names, not the 1
    // imported beforehand: cancelling drops the earlier selection too.
    const Case cases[] = {{Qt::Key_Return, 2}, {Qt::Key_Enter, 2}, {Qt::Key_Escape, 0}};
    for (const Case& c : cases) {
        // Resets what the previous case chose; the main window itself is reused from case to case.
        job::initJob(job);
        job::importSelection(job, "/earlier", {"x.jpg"});
        if (!ui.mainWindow) main_window::show(ui);
        click(window(MainTitle), main_window::ChooseFilesButton);
        settle();
        QWidget* files = window(FileSelectTitle);
        ASSERT_EQ(QApplication::activeWindow(), files);
        auto* list = control<QListView>(files, file_select_window::FileList);
        // Focus sits in the list, so Ctrl+A selects both files there and the next key has to reach
        // OK or Cancel without either button having focus.
        list->setFocus(Qt::TabFocusReason);
        press(Qt::CTRL | Qt::Key_A);
        press(c.key);
        settle();
        EXPECT_EQ(window(FileSelectTitle), nullptr) << c.key;
        EXPECT_EQ(job.SelectedNames.size(), c.chosen) << c.key;
        // Keys go back to the main window.
        EXPECT_EQ(QApplication::activeWindow(), window(MainTitle)) << c.key;
    }
}

TEST_F(Keyboard, TheAboutWindowsOkTakesFocusAndSpacePressesIt) {
    main_window::show(ui);
    click(window(MainTitle), main_window::AboutButton);
    settle();
    QWidget* about = window(AboutTitle);
    ASSERT_EQ(QApplication::activeWindow(), about);
    EXPECT_EQ(focusName(), about_window::OkLabel);
    press(Qt::Key_Space);
    settle();
    EXPECT_EQ(window(AboutTitle), nullptr);
}

// The same control drawn with and without focus must differ: something marks the focus.
TEST_F(Keyboard, FocusIsMarkedFromTheStartOnButtonsAndOnTheTablesCurrentCell) {
    QWidget* main = mainWithRows();
    auto* first = control<QPushButton>(main, main_window::ChooseFilesButton);
    ASSERT_TRUE(first->hasFocus());
    const QImage focused = first->grab().toImage();
    // Focus moves to another button of the same window, so the window stays active and the
    // difference between the two images comes from focus.
    control<QPushButton>(main, main_window::RenameButton)->setFocus(Qt::OtherFocusReason);
    EXPECT_NE(first->grab().toImage(), focused) << "the first button shows no focus at start";

    auto* table = control<QTableView>(main, main_window::RenameList);
    table->setFocus(Qt::MouseFocusReason);
    table->setCurrentIndex(table->model()->index(0, job::ColOldName));
    const QRect cell = table->visualRect(table->model()->index(0, job::ColOldName));
    // The same rectangle is grabbed before and after the current cell moves right. The table keeps
    // focus throughout, so the focus of the table as a whole cannot account for the difference.
    const QImage current = table->viewport()->grab(cell).toImage();
    press(Qt::Key_Right);
    EXPECT_NE(table->viewport()->grab(cell).toImage(), current) << "the current cell is not marked";

    click(main, main_window::AboutButton);
    settle();
    auto* ok = control<QLabel>(window(AboutTitle), about_window::OkLabel);
    ASSERT_TRUE(ok->hasFocus());
    const QImage okFocused = ok->grab().toImage();
    ok->clearFocus();
    EXPECT_NE(ok->grab().toImage(), okFocused) << "the About window's OK shows no focus";
}

}  // namespace
}  // namespace ui
