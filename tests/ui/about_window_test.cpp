// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "ui/about_window.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QRawFont>
#include <QPushButton>
#include <QTest>

#include "job/selection_import.h"
#include "support/ui_fixture.h"
#include "ui/main_window.h"

namespace ui {
namespace {

// Drives the about window from the button that opens it to what closes it, and checks its layout,
// colours, title font and effect on the main window. The tests reach it through openAbout() and
// look it up by title, so a null result means that none is open. Controls are found by name inside
// the window. Where a test closes it, settle() comes before the next lookup, so that the pending
// events are handled first.
constexpr const char* AboutTitle = "关于";

class AboutWindow : public test_support::UiFixture {
protected:
    // Shows the main window only if there is none yet, so a test can call this again to press the
    // same button a second time or to reopen a closed window.
    QWidget* openAbout() {
        if (!ui.mainWindow) main_window::show(ui);
        click(window("Quorvel-批量文件改名"), main_window::AboutButton);
        return window(AboutTitle);
    }
};

TEST_F(AboutWindow, IsBuiltAsDesigned) {
    QWidget* about = openAbout();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->size(), QSize(319, 201));
    EXPECT_EQ(about->palette().color(QPalette::Window), QColor(236, 236, 236));
    // Each entry holds a control's name, its x, y, width and height, and its caption where one is
    // checked. The credit line, for example, ends at 7 + 306 = 313 and 177 + 21 = 198, just inside
    // the 319 x 201 window.
    expectControls(about, {
        {about_window::LogoLabel, {23, 12, 48, 48}},
        {about_window::ProductLabel, {83, 22, 180, 32}, "Quorvel-批量改名"},
        {about_window::ContactLabel, {83, 73, 172, 48}},
        {about_window::OkLabel, {112, 142, 88, 24}, "确定"},
        {about_window::CreditLabel, {7, 177, 306, 21}},
    });

    auto* logo = control<QLabel>(about, about_window::LogoLabel);
    EXPECT_FALSE(logo->pixmap().isNull());
    // The label is 48 pixels wide. A missing picture has width 0 and would pass this bound, which
    // is why isNull() is checked first.
    EXPECT_LE(logo->pixmap().width(), 48);
    auto* product = control<QLabel>(about, about_window::ProductLabel);
    EXPECT_EQ(product->palette().color(QPalette::WindowText), QColor(88, 48, 224));
    EXPECT_EQ(product->font().pixelSize(), 21);
    EXPECT_TRUE(product->font().bold());
    EXPECT_EQ(control<QLabel>(about, about_window::ContactLabel)->palette().color(QPalette::WindowText),
              QColor(128, 128, 128));
    // OK is a label whose raised frame makes it look like a button, so the tests look for a QLabel
    // here and not a QPushButton.
    auto* ok = control<QLabel>(about, about_window::OkLabel);
    EXPECT_EQ(ok->frameShadow(), QFrame::Raised);
    auto* credit = control<QLabel>(about, about_window::CreditLabel);
    EXPECT_EQ(credit->palette().color(QPalette::WindowText), QColor(96, 96, 96));
    EXPECT_EQ(credit->frameShadow(), QFrame::Sunken);
    expectCaptionsFit(about);
    saveScreenshot(about, "about-window");
}

// A bold drawn by smearing a regular face blots dense characters such as "量". The picture,
// saved at scale factor 1 and 2, shows the title for a person to look at.
TEST_F(AboutWindow, TitleIsCrispInABoldFaceOfItsOwn) {
    const QString title = QString::fromUtf8("Quorvel-批量改名");
    // A family enters once for each of its bold styles, so it may appear twice; only whether the
    // list is empty matters.
    QStringList facesWithBold;
    for (const QString& family : QFontDatabase::families(QFontDatabase::SimplifiedChinese)) {
        for (const QString& style : QFontDatabase::styles(family)) {
            if (QFontDatabase::weight(family, style) >= QFont::Bold) facesWithBold.append(family);
        }
    }
    if (facesWithBold.isEmpty()) GTEST_SKIP() << "no Chinese face with a bold weight of its own is installed";

    QWidget* about = openAbout();
    auto* product = control<QLabel>(about, about_window::ProductLabel);
    // QFontInfo describes the font that Qt matched, while the label's QFont only holds what was
    // asked for. The weight of the matched style then tells a real bold face from a regular one
    // that is thickened.
    const QFontInfo drawn(product->font());
    EXPECT_TRUE(drawn.bold());
    EXPECT_GE(QFontDatabase::weight(drawn.family(), drawn.styleName()), QFont::Bold)
        << drawn.family().toStdString() << " " << drawn.styleName().toStdString() << " is not a bold face";
    // A raw font is one physical face without Qt's fallback to other fonts, so a character missing
    // from it shows up here even if a label would still draw it.
    const QRawFont face = QRawFont::fromFont(product->font(), QFontDatabase::SimplifiedChinese);
    for (QChar character : title) {
        EXPECT_TRUE(face.supportsCharacter(character)) << QString(character).toStdString();
    }
    saveScreenshot(about, "about-window-title");
}

TEST_F(AboutWindow, ClosesOnThePressOfOkAndOnNothingElse) {
    QWidget* about = openAbout();
    // These clicks must leave the very same window open, hence the comparison with the pointer and
    // not just with null.
    for (std::string_view other : {about_window::LogoLabel, about_window::ProductLabel, about_window::ContactLabel,
                                   about_window::CreditLabel}) {
        QTest::mouseClick(control<QLabel>(about, other), Qt::LeftButton);
    }
    settle();
    ASSERT_EQ(window(AboutTitle), about);
    QTest::mousePress(control<QLabel>(about, about_window::OkLabel), Qt::RightButton);
    settle();
    ASSERT_EQ(window(AboutTitle), about);
    QTest::mousePress(control<QLabel>(about, about_window::OkLabel), Qt::LeftButton);  // no release
    settle();
    EXPECT_EQ(window(AboutTitle), nullptr);
}

TEST_F(AboutWindow, ClosesFromTheKeyboard) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        // A key that works closes the window, so each key gets a newly opened one.
        QWidget* about = openAbout();
        about->activateWindow();
        settle();
        QTest::keyClick(about, key);
        settle();
        EXPECT_EQ(window(AboutTitle), nullptr) << key;
    }
}

TEST_F(AboutWindow, OpensOnceAndLeavesTheMainWindowUsable) {
    QWidget* about = openAbout();
    EXPECT_EQ(openAbout(), about);
    // The lookup by title returns a single window and could hide a second one, so the windows are
    // counted as well.
    EXPECT_EQ(windowsTitled(AboutTitle), 1);
    job::importSelection(job, "/d", {"a.x", "b.x"});
    // The two imported rows go only if the main window's button still answers while the about
    // window is open.
    click(window("Quorvel-批量文件改名"), main_window::ClearButton);
    EXPECT_EQ(job.RenameTable.rowCount(), 0u);
    about->close();
    settle();
    EXPECT_NE(openAbout(), nullptr);
}

}  // namespace
}  // namespace ui
