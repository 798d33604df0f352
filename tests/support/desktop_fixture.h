// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "support/desktop.h"
#include "support/temp_folder.h"
#include "support/ui_fixture.h"

namespace test_support {

// Generous for a busy machine; the waits end as soon as the screen shows what they wait for.
constexpr int ScreenWaitMs = 60000;

// Colours that nothing on the test's desktop shows, far apart: the screen shows one exactly where
// the control painted in it is in view (tinted a little where the control has the focus).
constexpr std::array<QRgb, 6> ButtonMarkers{0xffff0000, 0xff0000ff, 0xffff00ff, 0xffffff00, 0xff00ff00, 0xff8000ff};
constexpr QRgb TableMarker = 0xff00ffff;
constexpr QRgb ChildMarker = 0xffff8000;  // a window shown under the main window
constexpr QRgb AnchorMarker = 0xff80ff00;  // where a window is on the screen

bool looksLike(QRgb pixel, QRgb marker);
// Paints a control wholly in one colour, its text too.
void paintIn(QWidget* control, QRgb colour);

// Where a colour shows on the screen: how many pixels, and the box around them.
struct Seen {
    int pixels = 0;
    QRect box;
};
Seen seenOn(const QImage& screen, QRgb marker);

// A point of the screen in the middle of a square of this colour, the lowest: a place to click
// that colour, below a table's column headers.
std::optional<QPoint> insideOf(const QImage& screen, QRgb colour, int margin);

// Whether the screen shows any of the markers, or is no picture at all.
bool showsAnyMarker(const QImage& screen);

// The windows on the test program's desktop, whose screen, pointer and keyboard are real.
class DesktopFixture : public UiFixture {
protected:
    void SetUp() override;

    // The screen as the desktop last drew it.
    QImage screen();
    // Takes pictures of the screen, handling the windows' events between them, until one shows
    // what is asked or the time is up; gives the last one.
    QImage screenWhen(const std::function<bool(const QImage&)>& shows);
    // A real click, through the desktop's pointer, well inside what the screen shows in this colour.
    void clickOn(const QImage& screen, QRgb colour);

    Desktop* desktop = nullptr;
    TempFolder folder;
    WorkingDirectory workingDirectory{folder.path()};
};

}  // namespace test_support
