// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// What screen readers hear, through Qt's accessibility interface, the source of what they read
// over AT-SPI.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>

#include "job/selection_import.h"
#include "support/ui_fixture.h"
#include "ui/about_window.h"
#include "ui/auto_number_dialog.h"
#include "ui/file_select_window.h"
#include "ui/main_window.h"

namespace ui {
namespace {

// Opens the windows and asks Qt's accessibility interfaces what they report: names, labels, roles,
// values and actions. openAll() brings up the main window, the file window and the numbering
// dialog together, and the tests then pick controls by window title and control name. nameHeard()
// and labelsHeard() keep apart the two sources of a field's name, its own and its labels'. The
// status line and combo box tests also change something and ask again, since a stale answer would
// mislead a listener.
constexpr const char* MainTitle = "Quorvel-批量文件改名";
constexpr const char* FileSelectTitle = "选择改名文件";
constexpr const char* DialogTitle = "自动编号改名";

// Gives an empty string when Qt has no accessibility interface for the control, so that a
// comparison with an expected name fails instead of dereferencing null.
QString nameHeard(QWidget* control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The names of the labels a control is labelled by.
QStringList labelsHeard(QWidget* control) {
    // The control must have an accessibility interface. The names keep the order in which Qt lists
    // the labels, which the caller relies on when it takes the first.
    QStringList names;
    const QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    for (const auto& [label, relation] : accessible->relations(QAccessible::Label)) {
        names.append(label->text(QAccessible::Name));
    }
    return names;
}

class ScreenReaders : public test_support::UiFixture {
protected:
    // The about window is not among those opened here; the test that needs it presses its button
    // on the main window returned.
    QWidget* openAll() {
        main_window::show(ui);
        QWidget* main = window(MainTitle);
        click(main, main_window::ChooseFilesButton);
        click(main, main_window::AutoNumberButton);
        return main;
    }
};

TEST_F(ScreenReaders, HearEveryFieldByItsOwnName) {
    openAll();
    // Says which sources must give the expected name. A field marked ItsLabel, such as the drive
    // box, has only its label checked, and its own name is left open; one marked Both must give
    // the same name twice.
    enum class NamedBy { Itself, ItsLabel, Both };
    struct Case {
        const char* window;
        std::string_view control;
        const char* name;
        NamedBy namedBy;
    };
    // Linux screen readers name a field by its own name and by the labels it is labelled by.
    const Case cases[] = {
        {DialogTitle, auto_number_dialog::PrefixBox, "打头字符", NamedBy::Both},
        {DialogTitle, auto_number_dialog::StartNumberBox, "起始编号", NamedBy::Both},
        {DialogTitle, auto_number_dialog::IncrementBox, "递增量", NamedBy::Both},
        {FileSelectTitle, file_select_window::CustomPatternBox, "自定义 文件类型", NamedBy::Both},
        {FileSelectTitle, file_select_window::DriveBox, "驱动器", NamedBy::ItsLabel},
        {FileSelectTitle, file_select_window::PatternBox, "文件类型", NamedBy::ItsLabel},
        {FileSelectTitle, file_select_window::DirectoryBox, "目录", NamedBy::Itself},
        {FileSelectTitle, file_select_window::FileList, "文件列表", NamedBy::Itself},
        {MainTitle, main_window::RenameList, "改名表", NamedBy::Itself},
        {MainTitle, main_window::StatusLabel, "状态栏", NamedBy::Itself},
    };
    for (const Case& c : cases) {
        QWidget* field = control(window(c.window), c.control);
        ASSERT_NE(field, nullptr) << c.control;
        const QString name = QString::fromUtf8(c.name);
        if (c.namedBy != NamedBy::ItsLabel) {
            EXPECT_EQ(nameHeard(field), name) << c.window << " " << c.control;
        }
        // The group box around the dialog's fields labels them all; their own labels come first.
        if (c.namedBy != NamedBy::Itself) {
            // value(0) gives an empty string for an empty list, so a field without a label fails
            // the comparison instead of reading out of range.
            EXPECT_EQ(labelsHeard(field).value(0), name) << c.window << " " << c.control;
        }
    }
}

// A status bar's name changes are what screen readers speak while focus stays elsewhere.
TEST_F(ScreenReaders, HearTheStatusLineChangeWhereverFocusIs) {
    QWidget* main = openAll();
    QWidget* status = control(main, main_window::StatusLabel);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(status)->role(), QAccessible::StatusBar);
    // Noted before the changes, to show at the end that the focus never had to move for the status
    // to be heard.
    QWidget* focus = QApplication::focusWidget();
    // The import goes straight to the job and not through a window, so the status line has to
    // follow the job by itself.
    job::importSelection(job, "/pics", {"a.jpg", "b.jpg"});
    // The name is now the bar's own name, a full-width colon and the message. Without a message it
    // is "状态栏" alone, as the test of the field names expects.
    EXPECT_EQ(nameHeard(status), QString::fromUtf8("状态栏：共选择 2 个文件"));
    click(main, main_window::ClearButton);
    EXPECT_EQ(nameHeard(status), QString::fromUtf8("状态栏：清空处理结束"));
    EXPECT_EQ(QApplication::focusWidget(), focus);
}

// Orca reads a combo box's value from its text, which Qt leaves empty where the box cannot be
// edited.
TEST_F(ScreenReaders, ReadEachComboBoxsValueAsItsText) {
    openAll();
    QWidget* files = window(FileSelectTitle);
    auto* types = control<QComboBox>(files, file_select_window::PatternBox);
    ASSERT_NE(types, nullptr);
    // A box without a text interface gives an empty string, which differs from the patterns
    // expected below.
    const auto textHeard = [](QWidget* box) {
        QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(box)->textInterface();
        return text ? text->text(0, text->characterCount()) : QString();
    };
    EXPECT_EQ(textHeard(types), QStringLiteral("*.bmp"));
    // The text must follow the selection, not stay at what it was when the box was first asked.
    types->setCurrentIndex(1);
    EXPECT_EQ(textHeard(types), QStringLiteral("*.jpg"));
    auto* drives = control<QComboBox>(files, file_select_window::DriveBox);
    ASSERT_NE(drives, nullptr);
    // Which drives there are depends on the machine, so the text is compared with what the box
    // shows and not with a fixed value.
    EXPECT_EQ(textHeard(drives), drives->currentText());
}

TEST_F(ScreenReaders, MeetWindowsAsFramesAndDialogsAndTheAboutWindowsOkAsAButton) {
    QWidget* main = openAll();
    click(main, main_window::AboutButton);
    struct Case {
        const char* title;
        QAccessible::Role role;
    };
    // Only the main window is a plain window; the other three are dialogs. Each must also be
    // announced by the title it is found by.
    for (const Case& c : {Case{MainTitle, QAccessible::Window}, Case{FileSelectTitle, QAccessible::Dialog},
                          Case{DialogTitle, QAccessible::Dialog}, Case{"关于", QAccessible::Dialog}}) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window(c.title));
        EXPECT_EQ(accessible->role(), c.role) << c.title;
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(c.title));
    }
    // The button is a QLabel underneath, and Qt reports a label as static text by default. Role,
    // name, focusable state and action therefore each need a check of their own.
    QWidget* ok = control(window("关于"), about_window::OkLabel);
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(ok);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), QString::fromUtf8("确定"));
    EXPECT_TRUE(button->state().focusable);
    ASSERT_NE(button->actionInterface(), nullptr);
    EXPECT_EQ(button->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    // Presses OK as assistive software does, with no mouse or key event from the test; the window
    // must close just as it does for a click.
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_EQ(window("关于"), nullptr);
}

}  // namespace
}  // namespace ui
