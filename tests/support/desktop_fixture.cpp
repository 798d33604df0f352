// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "support/desktop_fixture.h"

#include <QColor>
#include <QElapsedTimer>
#include <QTest>
#include <cstdlib>
#include <string>


namespace test_support {

// Finds controls on pictures of the screen by the colour they are painted in, and clicks them
// there. The searches share one colour test, which lets each channel differ by up to 48:
// 0xffd01010 still passes for 0xffff0000, being 47, 16 and 16 apart. SetUp sets the desktop that
// pictures and clicks go through, so it has to run before either.
bool looksLike(QRgb pixel, QRgb marker) {
    constexpr int Tint = 48;
    return std::abs(qRed(pixel) - qRed(marker)) <= Tint && std::abs(qGreen(pixel) - qGreen(marker)) <= Tint &&
           std::abs(qBlue(pixel) - qBlue(marker)) <= Tint;
}

void paintIn(QWidget* control, QRgb colour) {
    control->setStyleSheet(QStringLiteral("background-color: %1; color: %1; border: none;").arg(QColor(colour).name()));
}

Seen seenOn(const QImage& screen, QRgb marker) {
    Seen seen;
    for (int y = 0; y < screen.height(); ++y) {
        // Reading a row as QRgb needs 32 bits a pixel, which screen() ensures by converting to
        // RGB32.
        const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x) {
            if (!looksLike(line[x], marker)) continue;
            ++seen.pixels;
            // The null box joined with a pixel's box gives that box; hits at (3, 5) and (10, 7)
            // make it 8 by 3.
            seen.box |= QRect(x, y, 1, 1);
        }
    }
    return seen;
}

std::optional<QPoint> insideOf(const QImage& screen, QRgb colour, int margin) {
    const auto is = [&](int x, int y) {
        return screen.rect().contains(x, y) && looksLike(screen.pixel(x, y), colour);
    };
    // From the bottom up, so the lowest match wins. The margin keeps all four corners within the
    // picture: 100 rows and margin 12 start at row 87.
    for (int y = screen.height() - 1 - margin; y >= margin; y -= 2) {
        for (int x = margin; x < screen.width() - margin; x += 2) {
            if (is(x, y) && is(x - margin, y - margin) && is(x + margin, y - margin) && is(x - margin, y + margin) &&
                is(x + margin, y + margin)) {
                return QPoint(x, y);
            }
        }
    }
    return std::nullopt;
}

void DesktopFixture::SetUp() {
    const DesktopSession& session = desktopSession();
    if (session.toolsMissing) GTEST_SKIP() << session.whyNot;
    ASSERT_NE(session.desktop, nullptr) << session.whyNot;
    desktop = session.desktop;
    // The windows of the test before are gone from the screen too, so that no click aims at
    // a picture of them.
    const QImage cleared = screenWhen([](const QImage& screen) { return !showsAnyMarker(screen); });
    ASSERT_FALSE(showsAnyMarker(cleared)) << "the windows of the test before are still on the screen";
}

bool showsAnyMarker(const QImage& screen) {
    // A failed picture counts as showing markers, so SetUp cannot take it for a cleared screen.
    if (screen.isNull()) return true;
    for (const QRgb marker : ButtonMarkers) {
        if (seenOn(screen, marker).pixels > 0) return true;
    }
    for (const QRgb marker : {ChildMarker, TableMarker, AnchorMarker}) {
        if (seenOn(screen, marker).pixels > 0) return true;
    }
    return false;
}

QImage DesktopFixture::screen() { return desktop->screenshot().convertToFormat(QImage::Format_RGB32); }

QImage DesktopFixture::screenWhen(const std::function<bool(const QImage&)>& shows) {
    QElapsedTimer waited;
    waited.start();
    QImage last;
    while (true) {
        settle();
        last = screen();
        // Time is checked after a picture is taken, so the last one may be null or not match:
        // callers check it again.
        if ((!last.isNull() && shows(last)) || waited.elapsed() > ScreenWaitMs) return last;
        QTest::qWait(50);
    }
}

void DesktopFixture::clickOn(const QImage& screen, QRgb colour) {
    const std::optional<QPoint> inside = insideOf(screen, colour, 12);
    ASSERT_TRUE(inside.has_value()) << "nothing on the screen in " << QColor(colour).name().toStdString();
    ASSERT_TRUE(desktop->click(inside->x(), inside->y()));
}

}  // namespace test_support
