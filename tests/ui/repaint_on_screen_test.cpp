// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// What the screen shows of the main window is what the job holds, while a rename and its undo
// run and after them. Each walk runs inside a key handler and handles events between its files.
// Pictures of the desktop's screen (weston's, or an X server's without a window manager), taken
// without any further input, are compared with the window's own rendering of itself
// (QWidget::grab): a control whose repaint never reached the screen shows what it showed before.
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "job/status_texts.h"
#include "support/desktop_fixture.h"
#include "ui/auto_number_dialog.h"
#include "ui/file_select_window.h"
#include "ui/main_window.h"

namespace ui {
namespace {

using test_support::AnchorMarker;
using test_support::seenOn;
using test_support::ScreenWaitMs;

constexpr const char* MainTitle = "Quorvel-批量文件改名";
constexpr int FileCount = 5;

int distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Text, on the grounds and in the colours of these controls, is at least this far from its ground;
// a greyed caption is not.
constexpr int InkDistance = 96;

QRgb commonestColour(const QImage& picture) {
    QHash<QRgb, int> coverage;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) ++coverage[picture.pixel(x, y)];
    }
    return std::max_element(coverage.begin(), coverage.end()).key();
}

// How unlike the screen at `at` is to a rendering of the same area: the pixels that differ, as a
// share of the pixels of text and lines that either picture holds, at the best of the offsets by
// which rounding a scaled place can shift it. 0 where the screen shows that rendering; about 1 or
// more where it shows other text.
double unlikeness(const QImage& screen, QPoint at, const QImage& rendered) {
    const QRgb ground = commonestColour(rendered);
    int renderedInk = 0;
    for (int y = 0; y < rendered.height(); ++y) {
        for (int x = 0; x < rendered.width(); ++x) renderedInk += distance(rendered.pixel(x, y), ground) > InkDistance;
    }
    double best = std::numeric_limits<double>::infinity();
    constexpr int Shift = 2;
    for (int dy = -Shift; dy <= Shift; ++dy) {
        for (int dx = -Shift; dx <= Shift; ++dx) {
            int differing = 0, shownInk = 0;
            for (int y = 0; y < rendered.height(); ++y) {
                for (int x = 0; x < rendered.width(); ++x) {
                    const QPoint place = at + QPoint(x + dx, y + dy);
                    if (!screen.rect().contains(place)) {
                        ++differing;
                        continue;
                    }
                    const QRgb shown = screen.pixel(place);
                    shownInk += distance(shown, ground) > InkDistance;
                    differing += distance(shown, rendered.pixel(x, y)) > InkDistance;
                }
            }
            best = std::min(best, double(differing) / std::max({renderedInk, shownInk, 1}));
        }
    }
    return best;
}

class ScreenRepaint : public test_support::DesktopFixture {
protected:
    // The main window, its welcome label painted in the anchor colour, by which the screen's
    // pictures show where the window is.
    QWidget* showMainWindowAnchored() {
        main_window::show(ui);
        QWidget* main = window(MainTitle);
        anchor = control(main, main_window::WelcomeLabel);
        test_support::paintIn(anchor, AnchorMarker);
        return main;
    }

    // Where the main window's top-left corner is on the screen, once the whole anchor shows.
    std::optional<QPointF> originOn(const QImage& screen) const {
        const test_support::Seen seen = seenOn(screen, AnchorMarker);
        const qreal scale = anchor->devicePixelRatioF();
        if (seen.pixels < 0.9 * anchor->width() * scale * anchor->height() * scale) return std::nullopt;
        return QPointF(seen.box.topLeft()) - QPointF(anchor->mapTo(anchor->window(), QPoint())) * scale;
    }

    QPoint onScreen(const QWidget* widget, QPoint local) const {
        return (*origin + QPointF(widget->mapTo(widget->window(), local)) * widget->devicePixelRatioF()).toPoint();
    }

    // A real click, through the desktop's pointer, in the middle of a control of the main window.
    void clickThroughDesktop(QWidget* control) {
        const QPoint middle = onScreen(control, control->rect().center());
        ASSERT_TRUE(desktop->click(middle.x(), middle.y()));
    }

    struct Area {
        std::string name;
        QWidget* widget;
        QRect rect;  // in the widget
    };

    // The areas that a walk changes: the result column, the status line and the buttons that
    // are unavailable while it runs.
    std::vector<Area> areasAWalkChanges(QWidget* main) {
        auto* table = control<QTableView>(main, main_window::RenameList);
        QWidget* cells = table->viewport();
        const QRect resultColumn(table->columnViewportPosition(job::ColResult), 0,
                                 table->columnWidth(job::ColResult), cells->height());
        std::vector<Area> areas{{"result column", cells, resultColumn}};
        QWidget* status = control(main, main_window::StatusLabel);
        areas.push_back({"status line", status, static_cast<QLabel*>(status)->contentsRect()});
        for (std::string_view name : main_window::JobActions) {
            QWidget* button = control(main, name);
            areas.push_back({"button " + std::string(name), button, button->rect()});
        }
        return areas;
    }

    // The areas that the screen does not show as the window renders them now, with how unlike
    // they are; empty when it shows them all. The whole window is rendered, as its repaints are,
    // so that a control at a fraction of a pixel is drawn there alike.
    std::string unlikeAreas(const QImage& screen, QWidget* main, const std::vector<Area>& areas) const {
        const QImage rendered = main->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal scale = main->devicePixelRatioF();
        std::ostringstream unlike;
        for (const Area& area : areas) {
            const QRect inWindow(area.widget->mapTo(main, area.rect.topLeft()), area.rect.size());
            const QRect inPixels = QRectF(QPointF(inWindow.topLeft()) * scale, QSizeF(inWindow.size()) * scale)
                                       .toAlignedRect()
                                       .intersected(rendered.rect());
            const QPoint at = origin->toPoint() + inPixels.topLeft();
            const double measure = unlikeness(screen, at, rendered.copy(inPixels));
            if (measure > MostUnlike) unlike << area.name << " (" << measure << ") ";
        }
        return unlike.str();
    }

    // Until the screen shows the areas as they render themselves; the areas it never showed so.
    std::string unlikeAreasOnceSettled(QWidget* main, const std::vector<Area>& areas) {
        std::string unlike;
        screenWhen([&](const QImage& screen) {
            unlike = unlikeAreas(screen, main, areas);
            return unlike.empty();
        });
        return unlike;
    }

    // Presses a key that starts a walk and waits for it to end with `finished`. At the walk's
    // first pause for events the screen is compared with the window, the walk held meanwhile; the
    // areas unlike then, and the status the job showed.
    struct DuringTheWalk {
        std::string unlike = "the walk never paused for events";
        std::string status;
    };
    DuringTheWalk pressKeyOfAWalk(QWidget* main, const std::vector<Area>& areas, const char* key,
                                  std::string_view finished) {
        DuringTheWalk during;
        QTimer watcher;
        watcher.setInterval(0);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (!job::walkRunning(job)) return;
            watcher.stop();
            during.status = job.StatusLine.text();
            during.unlike = unlikeAreasOnceSettled(main, areas);
        });
        watcher.start();
        EXPECT_TRUE(desktop->pressKey(key));
        EXPECT_TRUE(QTest::qWaitFor([&] { return job.StatusLine.text() == finished; }, 2 * ScreenWaitMs));
        return during;
    }

    // The screen and the rendering agree pixel for pixel; a little room is left for a stray one.
    static constexpr double MostUnlike = 0.1;

    QWidget* anchor = nullptr;
    std::optional<QPointF> origin;
};

TEST_F(ScreenRepaint, TheScreenShowsTheResultsOfARenameAndOfItsUndoWithoutFurtherInput) {
    for (int i = 1; i <= FileCount; ++i) folder.writeFile("photo_" + std::to_string(i) + ".bmp");
    QWidget* main = showMainWindowAnchored();
    screenWhen([&](const QImage& screen) { return (origin = originOn(screen)).has_value(); });
    ASSERT_TRUE(origin.has_value()) << "the main window is not whole on the screen";

    // The file-selection window opens in the folder the program was run in, the test's.
    clickThroughDesktop(control(main, main_window::ChooseFilesButton));
    const std::string_view files = file_select_window::design().title;
    ASSERT_TRUE(QTest::qWaitFor([&] { return window(files) && window(files)->windowHandle()->isExposed(); },
                                ScreenWaitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return platformWindow(files)->listBox(file_select_window::FileList).itemCount() == FileCount; },
        ScreenWaitMs));
    click(window(files), file_select_window::SelectAllButton);
    click(window(files), file_select_window::OkButton);
    ASSERT_EQ(job.SelectedNames.size(), std::size_t(FileCount));

    clickThroughDesktop(control(main, main_window::AutoNumberButton));
    const std::string_view numbering = auto_number_dialog::design().title;
    ASSERT_TRUE(QTest::qWaitFor([&] { return window(numbering) != nullptr; }, ScreenWaitMs));
    click(window(numbering), auto_number_dialog::OkButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window(numbering) == nullptr; }, ScreenWaitMs));

    const std::vector<Area> areas = areasAWalkChanges(main);
    EXPECT_EQ(unlikeAreasOnceSettled(main, areas), "") << "before the rename";

    // The rename, from the keyboard: the pointer rests on the anchor, away from what is compared.
    clickThroughDesktop(anchor);
    main->activateWindow();  // without a window manager no click gives a window the keyboard
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main; }, ScreenWaitMs));
    control(main, main_window::RenameButton)->setFocus();
    const DuringTheWalk renaming = pressKeyOfAWalk(main, areas, "space", job::RenameFinished);
    // Its first pause for events may come as it takes hold of its folder, or after its first file.
    EXPECT_EQ(renaming.status.rfind(job::RenameInProgress, 0), 0u) << renaming.status;
    EXPECT_EQ(renaming.unlike, "") << "during the rename";
    EXPECT_EQ(folder.names(),
              (std::vector<std::string>{"A001.bmp", "A002.bmp", "A003.bmp", "A004.bmp", "A005.bmp"}));
    for (int row = 0; row < FileCount; ++row) {
        EXPECT_EQ(job.RenameTable.cell(row, job::ColResult), Text(job::RenameSucceeded)) << row;
    }
    EXPECT_EQ(unlikeAreasOnceSettled(main, areas), "") << "after the rename";

    // The keyboard back on the main window, as a user's click gives it, before Ctrl+Z.
    clickThroughDesktop(anchor);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main; }, ScreenWaitMs));
    const DuringTheWalk undoing = pressKeyOfAWalk(main, areas, "ctrl+z", job::UndoFinished);
    EXPECT_EQ(undoing.status.rfind(job::UndoInProgress, 0), 0u) << undoing.status;
    EXPECT_EQ(undoing.unlike, "") << "during the undo";
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"photo_1.bmp", "photo_2.bmp", "photo_3.bmp",
                                                        "photo_4.bmp", "photo_5.bmp"}));
    EXPECT_EQ(unlikeAreasOnceSettled(main, areas), "") << "after the undo";
}

}  // namespace
}  // namespace ui
