// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "ui/auto_number_dialog.h"

#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "job/numbering.h"
#include "job/selection_import.h"
#include "support/ui_fixture.h"
#include "ui/main_window.h"

namespace ui {
namespace {

using Names = std::vector<std::string>;
using Rule = std::array<Text, 3>;

// Works the numbering dialog by keys and clicks and checks what reaches the job. The usual path is
// to import rows, open the dialog, retype its boxes, press OK or Cancel, and compare
// job.NumberingRule and job.NewNames. A rule is three texts in the order prefix, start number,
// increment. Every import replaces the rows before it, which lets the case tables run in one test.
// The dialog is deleted some time after it closes, so the helpers look it up by title on each use.
constexpr const char* MainTitle = "Quorvel-批量文件改名";
constexpr const char* DialogTitle = "自动编号改名";

QString shown(const char* utf8) { return QString::fromUtf8(utf8); }

class AutoNumberDialog : public test_support::UiFixture {
protected:
    // Creates the main window only on the first call; later calls press the button again, whether
    // or not a dialog is open.
    QWidget* openDialog() {
        if (!ui.mainWindow) main_window::show(ui);
        click(window(MainTitle), main_window::AutoNumberButton);
        settle();  // lets the new window become the active one, as a window manager would
        return window(DialogTitle);
    }
    QWidget* dialog() const { return window(DialogTitle); }
    // The box helpers need an open dialog. Do not keep their pointers past its closing, as the
    // next opening builds new boxes.
    QLineEdit* prefixBox() { return control<QLineEdit>(dialog(), auto_number_dialog::PrefixBox); }
    QLineEdit* startBox() { return control<QLineEdit>(dialog(), auto_number_dialog::StartNumberBox); }
    QSpinBox* incrementBox() { return control<QSpinBox>(dialog(), auto_number_dialog::IncrementBox); }
    QStringList textsShown() { return {prefixBox()->text(), startBox()->text(), incrementBox()->text()}; }

    // Names the files f0.jpg, f1.jpg and so on. A count of 0 imports an empty selection, which
    // leaves the table without rows.
    void importRows(std::size_t count) {
        TextList names;
        for (std::size_t i = 0; i < count; ++i) names.push_back("f" + std::to_string(i) + ".jpg");
        job::importSelection(job, "/pics", names);
    }
    // Replaces the whole text by typing, as a user does after selecting it.
    static void retype(QWidget* box, const QString& text) {
        // Emptying the box first means that nothing old stays behind if the box refuses what is
        // typed next.
        QTest::keyClick(box, 'a', Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        for (QChar typed : text) {
            // keyClick() takes a plain character only for ASCII; anything above goes the input
            // method's way.
            if (typed.unicode() < 0x80) {
                QTest::keyClick(box, typed.toLatin1());
            } else {
                // Chinese comes from an input method, one committed character at a time.
                QInputMethodEvent commit;
                commit.setCommitString(typed);
                QCoreApplication::sendEvent(box, &commit);
            }
        }
    }
};

TEST_F(AutoNumberDialog, IsBuiltAsDesigned) {
    QWidget* numbering = openDialog();
    ASSERT_NE(numbering, nullptr);
    EXPECT_EQ(numbering->size(), QSize(296, 160));  // 304 x 191 with its frame and caption

    expectControls(numbering, {
        {auto_number_dialog::RuleGroup, {10, 12, 182, 140}, "编号规则"},
        {auto_number_dialog::OkButton, {201, 24, 75, 32}, "确定"},
        {auto_number_dialog::CancelButton, {201, 96, 75, 32}, "取消"},
    });
    auto* group = control<QGroupBox>(numbering, auto_number_dialog::RuleGroup);
    ASSERT_NE(group, nullptr);
    // These fields are looked for under the group box, not under the dialog. The texts of the
    // three boxes are the defaults that the later tests build on.
    expectControls(group, {
        {auto_number_dialog::PrefixLabel, {21, 23, 48, 17}, "打头字符"},
        {auto_number_dialog::PrefixBox, {76, 20, 80, 26}, "A"},
        {auto_number_dialog::StartNumberLabel, {22, 56, 48, 17}, "起始编号"},
        {auto_number_dialog::StartNumberBox, {76, 55, 80, 26}, "001"},
        {auto_number_dialog::IncrementLabel, {22, 92, 48, 17}, "递增量"},
        {auto_number_dialog::IncrementBox, {76, 86, 63, 26}, "1"},
    });
    EXPECT_EQ(prefixBox()->maxLength(), 32767);  // Qt's own: no limit of ours
    EXPECT_EQ(startBox()->maxLength(), 5);
    EXPECT_EQ(incrementBox()->minimum(), 0);
    EXPECT_EQ(incrementBox()->maximum(), 100);
}

TEST_F(AutoNumberDialog, StartNumberTakesAtMostFiveCharacters) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    // The limit counts characters, not bytes: five of the six Chinese characters stay, although
    // they take 15 bytes in UTF-8. Of "1234567" the first five digits stay.
    const Case cases[] = {{"1", "1"}, {"00001", "00001"}, {"1234567", "12345"}, {"编号一二三四", "编号一二三"}};
    // With fewer than two rows OK would not store the rule, and the check of the job below would
    // fail.
    importRows(2);
    for (const Case& c : cases) {
        openDialog();
        retype(startBox(), shown(c.typed));
        EXPECT_EQ(startBox()->text(), shown(c.kept)) << c.typed;
        click(dialog(), auto_number_dialog::OkButton);
        EXPECT_EQ(job.NumberingRule[job::RuleStartNumber], c.kept) << c.typed;
    }
}

TEST_F(AutoNumberDialog, IncrementSpinnerStaysWithinZeroAndOneHundred) {
    struct Case {
        const char* from;
        Qt::Key key;
        int presses;
        const char* reached;
    };
    // The value stops at a limit and does not wrap: 98 goes to 99, then 100, and stays there. Page
    // Up and Page Down move by ten, so 95 would reach 105 and is held at 100, and 5 would reach -5
    // and is held at 0. The last case shows that a box at its limit still moves back.
    const Case cases[] = {
        {"98", Qt::Key_Up, 5, "100"},
        {"3", Qt::Key_Down, 5, "0"},
        {"95", Qt::Key_PageUp, 1, "100"},
        {"5", Qt::Key_PageDown, 1, "0"},
        {"0", Qt::Key_Up, 1, "1"},
    };
    openDialog();
    QSpinBox* spin = incrementBox();
    for (const Case& c : cases) {
        retype(spin, shown(c.from));
        ASSERT_EQ(spin->text(), shown(c.from));
        for (int i = 0; i < c.presses; ++i) QTest::keyClick(spin, c.key);
        EXPECT_EQ(spin->text(), shown(c.reached)) << c.from << " and " << c.presses << " presses";
    }
    // Typing past the limits is refused.
    retype(spin, "150");
    // "1" and "15" are accepted, but the 0 would make 150, above the maximum of 100, so that key
    // alone is dropped. In "-1" below, the minus is dropped because the minimum is 0, and the 1
    // remains.
    EXPECT_EQ(spin->text(), "15");
    retype(spin, "-1");
    EXPECT_EQ(spin->text(), "1");
}

TEST_F(AutoNumberDialog, OkNumbersOnlyWhenThereAreTwoRowsOrMore) {
    struct Case {
        std::size_t rows;
        Rule ruleAfter;
        Names namesAfter;
    };
    // With no row or one, the dialog closes but the typed prefix is dropped and the earlier rule
    // stays. From two rows on, the typed prefix joins the default start number and increment:
    // "IMG_", "001" and "1" give IMG_001, then IMG_002.
    const Case cases[] = {
        {0, {"X", "9", "2"}, {}},
        {1, {"X", "9", "2"}, {""}},
        {2, {"IMG_", "001", "1"}, {"IMG_001", "IMG_002"}},
        {3, {"IMG_", "001", "1"}, {"IMG_001", "IMG_002", "IMG_003"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        importRows(c.rows);
        // Set after the import, so that the dialog meets exactly this rule whatever the import
        // does to it.
        job.NumberingRule = {"X", "9", "2"};  // left by an earlier numbering
        openDialog();
        retype(prefixBox(), "IMG_");
        click(dialog(), auto_number_dialog::OkButton);
        settle();
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(job.NumberingRule, c.ruleAfter);
        EXPECT_EQ(job.NewNames, c.namesAfter);
        EXPECT_EQ(job.RenameTable.rowCount(), c.rows);
        // Without rows, c.rows - 1 would wrap around and back() would read from an empty list.
        if (c.rows > 1) {
            EXPECT_EQ(job.RenameTable.cell(c.rows - 1, job::ColNewName), c.namesAfter.back());
        }
    }
}

TEST_F(AutoNumberDialog, OkStoresTheTextsExactlyAsTyped) {
    importRows(3);
    openDialog();
    retype(prefixBox(), shown("照片 "));
    retype(startBox(), "0010");
    retype(incrementBox(), "5");
    click(dialog(), auto_number_dialog::OkButton);
    // The space after the prefix is kept. The names below have one zero fewer than the start
    // number has characters: "0010" has four, so three zeros stand before 10, 15 and 20. In the
    // same way "001" gives two zeros before 1.
    EXPECT_EQ(job.NumberingRule, (Rule{"照片 ", "0010", "5"}));
    // The zero run comes from the start number's length as typed, not from its value.
    EXPECT_EQ(job.NewNames, (Names{"照片 00010", "照片 00015", "照片 00020"}));
}

TEST_F(AutoNumberDialog, CancelForgetsTheRuleButKeepsTheNumberedNames) {
    importRows(2);
    openDialog();
    click(dialog(), auto_number_dialog::OkButton);
    // The defaults A, 001 and 1 number the two rows. Without these names in place the rest of the
    // test would prove nothing about keeping them.
    ASSERT_EQ(job.NewNames, (Names{"A001", "A002"}));

    openDialog();
    retype(prefixBox(), "B");
    click(dialog(), auto_number_dialog::CancelButton);
    settle();
    EXPECT_EQ(dialog(), nullptr);
    // Cancel empties the whole rule, including the one stored by the earlier OK, and does not
    // bring that one back. The names live apart from it, both in the job and in the table.
    EXPECT_EQ(job.NumberingRule, (Rule{"", "", ""}));
    EXPECT_EQ(job.NewNames, (Names{"A001", "A002"}));
    EXPECT_EQ(job.RenameTable.cell(1, job::ColNewName), "A002");
}

TEST_F(AutoNumberDialog, EnterPressesOkAndEscapePressesCancelFromEveryBox) {
    struct Case {
        Qt::Key key;
        std::string_view typedInto;  // "7", then the key
        Rule ruleAfter;
        Names namesAfter;
    };
    // Each Enter case changes one part of the default rule, which shows that the typed text
    // arrived in the right box. An increment of 7 takes 001 to 008, and a start number of "7"
    // gives A7 and A8 without zeros. Escape empties the rule and leaves the two new names as empty
    // as the import made them.
    const Case cases[] = {
        {Qt::Key_Return, auto_number_dialog::PrefixBox, {"7", "001", "1"}, {"7001", "7002"}},
        {Qt::Key_Return, auto_number_dialog::StartNumberBox, {"A", "7", "1"}, {"A7", "A8"}},
        {Qt::Key_Return, auto_number_dialog::IncrementBox, {"A", "001", "7"}, {"A001", "A008"}},
        {Qt::Key_Enter, auto_number_dialog::PrefixBox, {"7", "001", "1"}, {"7001", "7002"}},
        {Qt::Key_Escape, auto_number_dialog::PrefixBox, {"", "", ""}, {"", ""}},
        {Qt::Key_Escape, auto_number_dialog::StartNumberBox, {"", "", ""}, {"", ""}},
        {Qt::Key_Escape, auto_number_dialog::IncrementBox, {"", "", ""}, {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.typedInto << " key " << c.key);
        importRows(2);
        // Differs from both outcomes, so a key that did nothing would be noticed.
        job.NumberingRule = {"X", "9", "2"};
        QWidget* box = control(openDialog(), c.typedInto);
        box->setFocus();
        retype(box, "7");
        // The key goes to the box and not to a button, so the box must let it through to the
        // dialog.
        QTest::keyClick(box, c.key);
        settle();
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(job.NumberingRule, c.ruleAfter);
        EXPECT_EQ(job.NewNames, c.namesAfter);
    }
}

TEST_F(AutoNumberDialog, EachOpeningStartsFromTheDefaults) {
    importRows(2);
    const std::string_view closers[] = {auto_number_dialog::OkButton, auto_number_dialog::CancelButton};
    for (std::string_view closer : closers) {
        openDialog();
        retype(prefixBox(), "P");
        retype(startBox(), "77");
        retype(incrementBox(), "9");
        click(dialog(), closer);
        settle();
        ASSERT_EQ(dialog(), nullptr);
        openDialog();
        // After OK the job holds P, 77 and 9, yet the new dialog must show the defaults and not
        // that rule.
        EXPECT_EQ(textsShown(), (QStringList{"A", "001", "1"})) << "after " << closer;
        click(dialog(), auto_number_dialog::CancelButton);
        settle();
    }
}

TEST_F(AutoNumberDialog, ASecondPressBringsTheOpenDialogForward) {
    QWidget* numbering = openDialog();
    retype(prefixBox(), "Q");
    // The second press must give back the same window; a new one would have lost the typed "Q".
    EXPECT_EQ(openDialog(), numbering);
    EXPECT_EQ(windowsTitled(DialogTitle), 1);
    EXPECT_EQ(prefixBox()->text(), "Q");  // the same dialog, not a fresh one
}

// The closed dialog lingers until its deletion comes round; the press must not revive it.
TEST_F(AutoNumberDialog, APressRightAfterClosingOpensAFreshDialog) {
    openDialog();
    retype(prefixBox(), "Q");
    click(dialog(), auto_number_dialog::CancelButton);
    // There is no settle() between the two clicks on purpose: it would let the closed dialog be
    // deleted first, and the case would no longer be tested.
    click(window(MainTitle), main_window::AutoNumberButton);
    settle();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(windowsTitled(DialogTitle), 1);
    EXPECT_EQ(prefixBox()->text(), "A");
}

// The 48-pixel captions leave no room to spare at the designs' 12-pixel font.
TEST_F(AutoNumberDialog, CaptionsShowWholeWithLargerDesktopFonts) {
    // 12 is the designs' own size; 15 and 18 are 125 % and 150 % of it.
    for (int pixels : {12, 15, 18}) {
        SCOPED_TRACE(pixels);
        test_support::DesktopFont desktop(pixels);
        expectCaptionsFit(openDialog());
        // Closed and settled in each round, so that the next size meets a newly built dialog.
        click(dialog(), auto_number_dialog::CancelButton);
        settle();
    }
}

TEST_F(AutoNumberDialog, Screenshot) { saveScreenshot(openDialog(), "auto-number-dialog"); }

}  // namespace
}  // namespace ui
