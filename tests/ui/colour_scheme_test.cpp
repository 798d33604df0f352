// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// Every window keeps its text readable under any desktop colour scheme, light or dark.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QHash>
#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QTableView>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>

#include "job/numbering.h"
#include "job/selection_import.h"
#include "support/temp_folder.h"
#include "support/ui_fixture.h"
#include "ui/about_window.h"
#include "ui/auto_number_dialog.h"
#include "ui/file_select_window.h"
#include "ui/main_window.h"

namespace ui {
namespace {

// Opens the application's four windows over a small numbered job and judges the colours they
// paint, either by contrast ratio or by comparing pictures. The fixture makes the files and opens
// the windows; paintedTexts turns a window into pairs of text and ground colours, and
// expectReadable measures those pairs with contrast. The desktop's colours are set by a local
// DesktopColours object, so where it is created decides whether windows are built under a scheme
// or have to follow a change of it. A test that opens the windows repeatedly closes them, settles
// and clears ui.mainWindow before the next round.
constexpr const char* MainTitle = "Quorvel-批量文件改名";
constexpr const char* FileSelectTitle = "选择改名文件";
constexpr const char* DialogTitle = "自动编号改名";
constexpr const char* AboutTitle = "关于";

// One text a control paints, and the ground under it.
struct PaintedText {
    std::string what;
    QColor text;
    QColor ground;
};

// Relative luminance, from 0 for black to 1 for white. The channels are first turned from their
// encoded values into linear light, since only linear values may be added. The three weights sum
// to 1, and pure red gives 0.2126.
double luminance(const QColor& colour) {
    auto linear = [](double channel) {
        // Dark values lie on the straight part of the curve, the rest on the power part: a channel
        // of 0.5 becomes (0.555 / 1.055) ^ 2.4, about 0.21.
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// The contrast ratio of the web's accessibility guidelines: 1 for equal colours, 21 for black on white.
double contrast(const QColor& a, const QColor& b) {
    // Sorting the two makes the order of the arguments irrelevant and keeps the ratio from falling
    // below 1. The added 0.05 keeps the division defined for black: (1 + 0.05) / (0 + 0.05) = 21.
    const double lighter = std::max(luminance(a), luminance(b)), darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// The colour painted behind a widget that paints no background of its own.
QColor groundBehind(const QWidget* widget) {
    // The climb starts at the widget itself and ends at the window at the latest, because a window
    // is painted with its background role even without the fill flag. A null widget gives an
    // invalid colour.
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        if (at->autoFillBackground() || at->isWindow()) return at->palette().color(at->backgroundRole());
    }
    return {};
}

// Inner widgets often have no object name, so a failure message borrows the nearest named
// ancestor's and adds the widget's own class. An unnamed button inside "box" reads "box
// (QPushButton)"; with no named ancestor the part before the bracket is empty.
std::string nameOf(const QWidget* widget) {
    const QWidget* named = widget;
    while (named && named->objectName().isEmpty()) named = named->parentWidget();
    return (named ? named->objectName().toStdString() : std::string()) + " (" + widget->metaObject()->className() + ")";
}

// The texts each control of a window paints, with the palette roles the desktop's style draws them
// with. Selected items are left out: their colours are the scheme's own pair, which no design fixes.
std::vector<PaintedText> paintedTexts(QWidget* window) {
    std::vector<PaintedText> painted;
    auto add = [&](const QWidget* widget, QPalette::ColorRole text, QPalette::ColorRole ground, const char* part) {
        // palette() comes set to the colour group of the widget's present state, so a disabled
        // control is measured in its disabled colours.
        painted.push_back({nameOf(widget) + part, widget->palette().color(text), widget->palette().color(ground)});
    };
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // The search also finds windows that are children of this one. They are skipped here, or
        // their texts would be reported under the wrong window's title.
        if (!widget->isVisible() || widget->window() != window) continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // A label that shows a picture draws no text to measure.
            if (!label->pixmap().isNull()) continue;
            // The label may have been given another foreground role, so the role is asked for
            // rather than assumed. Its ground is whatever lies behind it.
            painted.push_back({nameOf(label), label->palette().color(label->foregroundRole()), groundBehind(label)});
        } else if (qobject_cast<QAbstractButton*>(widget)) {
            add(widget, QPalette::ButtonText, QPalette::Button, "");
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            painted.push_back({nameOf(group), group->palette().color(QPalette::WindowText), groundBehind(group)});
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // An editable box shows its text in an edit field, on Base; a fixed one is drawn like
            // a button.
            if (combo->isEditable()) add(widget, QPalette::Text, QPalette::Base, "");
            else add(widget, QPalette::ButtonText, QPalette::Button, "");
            // The drop-down list lives in a popup window of its own, which the loop above passes
            // over, so it is reached through its combo box, even while closed.
            add(combo->view(), QPalette::Text, QPalette::Base, " list");
        } else if (qobject_cast<QLineEdit*>(widget)) {
            add(widget, QPalette::Text, QPalette::Base, "");
        } else if (qobject_cast<QHeaderView*>(widget)) {
            // A header is itself an item view, so it has to be recognised before the general
            // branch below, which would measure it as Text on Base.
            add(widget, QPalette::ButtonText, QPalette::Button, "");
        } else if (qobject_cast<QAbstractItemView*>(widget)) {
            add(widget, QPalette::Text, QPalette::Base, " items");
        }
    }
    return painted;
}

// Starts each test in a new folder with two pictures and a subfolder, so that the file list and
// the directory tree have something to paint.
class ColourScheme : public test_support::UiFixture {
protected:
    test_support::TempFolder folder;
    // Declared after the folder because it needs the folder's path, and therefore destroyed before
    // it: the process has left the folder by the time the folder goes.
    test_support::WorkingDirectory startHere{std::filesystem::canonical(folder.path()).string()};

    ColourScheme() {
        folder.makeDirectory("照片");
        for (const char* name : {"a.jpg", "b.jpg"}) folder.writeFile(name);
    }

    // The four windows, each with texts in all its controls.
    std::vector<QWidget*> openAllWindows() {
        main_window::show(ui);
        // The names must be in the job before the numbering is applied to them. The rule then
        // gives the two rows the new names A001 and A002.
        job::importSelection(job, folder.path(), {"a.jpg", "b.jpg"});
        job.NumberingRule = {"A", "001", "1"};
        job::applyNumbering(job);
        QWidget* main = window(MainTitle);
        for (std::string_view button : {main_window::ChooseFilesButton, main_window::AutoNumberButton,
                                        main_window::AboutButton}) {
            click(main, button);
        }
        // Entry 1 is "*.jpg", which lists both pictures; selecting them gives the count label a
        // text, which it lacks when the window opens.
        platformWindow(FileSelectTitle)->comboBox(file_select_window::PatternBox).select(1);
        click(window(FileSelectTitle), file_select_window::SelectAllButton);
        settle();
        // The order is relied on: tests take windows by index from this list and pair it with
        // screenshot names. A window that did not open is null here.
        return {main, window(FileSelectTitle), window(DialogTitle), window(AboutTitle)};
    }

    // A missing window ends the check at once, since ASSERT returns from this method. Poor
    // contrast only records a failure, so one run reports each unreadable text it meets.
    void expectReadable(const std::vector<QWidget*>& windows, const std::string& scheme) {
        for (QWidget* shown : windows) {
            ASSERT_NE(shown, nullptr);
            for (const PaintedText& painted : paintedTexts(shown)) {
                // Mid grey #808080 on white has a ratio of about 3.9 and passes; light grey
                // #c0c0c0 on white has about 1.8 and fails.
                EXPECT_GE(contrast(painted.text, painted.ground), 3.0)
                    << scheme << ": " << shown->windowTitle().toStdString() << " " << painted.what << " paints "
                    << painted.text.name().toStdString() << " on " << painted.ground.name().toStdString();
            }
        }
    }
};

TEST_F(ColourScheme, EveryControlPaintsReadableTextUnderLightAndDarkSchemes) {
    struct Case {
        const char* name;
        // Empty means that the desktop's colours are left as they are.
        std::optional<QPalette> scheme;
        bool whileOpen;  // the desktop switches schemes while the windows are open
    };
    const Case cases[] = {
        {"the style's own scheme", std::nullopt, false},
        {"a dark scheme", test_support::DesktopColours::dark(), false},
        {"a dark scheme chosen while open", test_support::DesktopColours::dark(), true},
    };
    for (const Case& c : cases) {
        // An optional lets the same variable start before or after the windows open. It ends with
        // the round, after the windows are closed, so no scheme leaks into the next case.
        std::optional<test_support::DesktopColours> desktop;
        if (c.scheme && !c.whileOpen) desktop.emplace(*c.scheme);
        const std::vector<QWidget*> windows = openAllWindows();
        if (c.scheme && c.whileOpen) desktop.emplace(*c.scheme);
        // The colour change has to reach the open widgets before their palettes are read.
        settle();
        expectReadable(windows, c.name);
        for (QWidget* shown : windows) {
            // expectReadable returns early on a null window but the test goes on, so null can
            // still turn up here.
            if (shown) shown->close();
        }
        settle();
        // Done after settling, so that the next round does not start with a pointer to the window
        // just closed.
        ui.mainWindow = nullptr;
    }
}

// Where a design fixes the colours of a part, the desktop's scheme leaves no trace on it.
TEST_F(ColourScheme, PartsWithDesignedColoursLookTheSameUnderADarkScheme) {
    // Holds a way to find the part, not the widget itself, because the windows are closed and
    // built again between the two sets of pictures.
    struct Part {
        const char* window;
        std::function<QWidget*(QWidget*)> find;
    };
    // The inner lambda copies the name, since it is called long after this one has returned.
    auto named = [this](std::string_view name) { return [this, name](QWidget* w) { return control(w, name); }; };
    const Part parts[] = {
        {MainTitle, named(main_window::WelcomeLabel)},
        {MainTitle, named(main_window::StatusLabel)},
        {MainTitle, [this](QWidget* w) { return control<QTableView>(w, main_window::RenameList)->viewport(); }},
        {FileSelectTitle, named(file_select_window::SelectedCountLabel)},
        {AboutTitle, [](QWidget* w) { return w; }},
    };
    // Runs one whole round of opening, grabbing and closing, and returns the pictures in the order
    // of parts, so that equal indexes in two results show the same part.
    auto pictures = [&] {
        openAllWindows();
        std::vector<QImage> taken;
        for (const Part& part : parts) taken.push_back(part.find(window(part.window))->grab().toImage());
        for (const char* title : {AboutTitle, DialogTitle, FileSelectTitle, MainTitle}) window(title)->close();
        settle();
        ui.mainWindow = nullptr;
        return taken;
    };
    const std::vector<QImage> light = pictures();
    // Must come after the first set of pictures and before the second: from here to the end of the
    // test the desktop is dark.
    test_support::DesktopColours desktop(test_support::DesktopColours::dark());
    const std::vector<QImage> dark = pictures();
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        // Images are equal only if their pixels are, so a single pixel tinted by the scheme fails
        // the part.
        EXPECT_TRUE(light[i] == dark[i]) << parts[i].window << " part " << i;
    }
}

// The rename table's header, as each installed style paints it with that style's own colour
// scheme: its captions stand out from its ground as well as the rows' text does.
TEST_F(ColourScheme, TheTablesHeaderStaysLegibleUnderEveryStyle) {
    // Style and palette belong to the whole application and would reach later tests. The style is
    // kept by name because setStyle deletes the style object it replaces.
    const QString previousStyle = QApplication::style()->name();
    const QPalette previousPalette = QApplication::palette();
    for (const QString& key : QStyleFactory::keys()) {
        QApplication::setStyle(QStyleFactory::create(key));
        // Set after the style, so that each style is judged with its own colours and not with
        // those left from the one before.
        QApplication::setPalette(QApplication::style()->standardPalette());
        main_window::show(ui);
        QWidget* main = window(MainTitle);
        settle();
        QHeaderView* header = control<QTableView>(main, main_window::RenameList)->horizontalHeader();
        const QImage picture = header->grab().toImage();
        // The header measures in logical pixels but the picture holds device pixels. At scale 2, a
        // section that starts at 40 and is 100 wide gives a rectangle from (40 + 3) * 2 = 86, 50 *
        // 2 = 100 wide.
        const qreal scale = picture.devicePixelRatio();
        // The caption of "原名称", inside its section's edges.
        const QRect caption(QPoint(header->sectionViewportPosition(1) + 3, 2) * scale,
                            QSize(header->sectionSize(1) / 2, header->height() - 4) * scale);
        // Counts how many pixels each colour covers, which finds the header's colours without
        // knowing how a style draws it.
        QHash<QRgb, int> coverage;
        for (int y = caption.top(); y <= caption.bottom(); ++y) {
            for (int x = caption.left(); x <= caption.right(); ++x) ++coverage[picture.pixel(x, y)];
        }
        // The elements compared are the counts, so this takes the colour that covers the most
        // pixels: letters cover less than the ground around them. The rectangle must hold at least
        // one pixel.
        const QColor ground = QColor(std::max_element(coverage.begin(), coverage.end()).key());
        // Smoothed letter edges blend into the ground, so the strongest contrast found stands for
        // the caption. It starts at 1, which is also the result when no caption is drawn.
        double strongest = 1;
        for (auto at = coverage.begin(); at != coverage.end(); ++at) {
            strongest = std::max(strongest, contrast(QColor(at.key()), ground));
        }
        // 4.5 is the guidelines' minimum for text of ordinary size, stricter than the 3 asked of
        // the controls.
        EXPECT_GE(strongest, 4.5) << key.toStdString() << ": header caption on " << ground.name().toStdString();
        main->close();
        settle();
        ui.mainWindow = nullptr;
    }
    QApplication::setStyle(previousStyle);
    QApplication::setPalette(previousPalette);
}

// The designs' black texts stay black, and the windows are saved for a person to look at.
TEST_F(ColourScheme, DesignsBlackTextStaysBlackUnderADarkScheme) {
    // Created before the windows, so they are built under the dark scheme.
    test_support::DesktopColours desktop(test_support::DesktopColours::dark());
    const std::vector<QWidget*> windows = openAllWindows();
    const QColor black(0, 0, 0);
    auto* list = control<QTableView>(windows[0], main_window::RenameList);
    // These checks read palettes, not pixels: the black must be set on the control itself, as the
    // desktop's palette is dark here.
    EXPECT_EQ(list->palette().color(QPalette::Text), black);
    EXPECT_EQ(control<QLabel>(windows[0], main_window::StatusLabel)->palette().color(QPalette::WindowText), black);
    auto* count = control<QLabel>(windows[1], file_select_window::SelectedCountLabel);
    EXPECT_EQ(count->palette().color(QPalette::WindowText), black);
    EXPECT_EQ(control<QLabel>(windows[3], about_window::OkLabel)->palette().color(QPalette::WindowText), black);
    const char* names[] = {"dark-main-window", "dark-file-select-window", "dark-auto-number-dialog",
                           "dark-about-window"};
    // The names follow the order in which openAllWindows returns the windows.
    for (std::size_t i = 0; i < windows.size(); ++i) saveScreenshot(windows[i], names[i]);
}

}  // namespace
}  // namespace ui
