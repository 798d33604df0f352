// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "support/x11_desktop.h"

namespace test_support {
namespace {

X11Session session;

}  // namespace

const X11Session& x11Session() { return session; }

}  // namespace test_support

// The windows as an X11 client of a desktop of the tests' own. QUORVEL_X11_SCREEN names its
// screen as "WIDTHxHEIGHT@SCALE": WIDTH x HEIGHT pixels, shown at SCALE (1.25 for 125 %);
// QUORVEL_X11_FRAMES=thicker-on-dialogs gives main windows thinner frames than the others.
int main(int argc, char** argv) {
    int width = 1024, height = 768;
    double scale = 1;
    if (const char* asked = std::getenv("QUORVEL_X11_SCREEN")) std::sscanf(asked, "%dx%d@%lf", &width, &height, &scale);
    const char* frames = std::getenv("QUORVEL_X11_FRAMES");
    const auto framing = frames && std::string(frames) == "thicker-on-dialogs"
                             ? test_support::X11Desktop::Frames::ThickerOnDialogs
                             : test_support::X11Desktop::Frames::Alike;

    test_support::X11Session& session = test_support::session;
    std::unique_ptr<test_support::X11Desktop> desktop;
    if (const std::string missing = test_support::X11Desktop::missingTools(); !missing.empty()) {
        session.whyNot = "needs " + missing + " (scripts/install-dependencies --tests)";
        session.toolsMissing = true;
    } else {
        try {
            desktop = std::make_unique<test_support::X11Desktop>(width, height, framing);
        } catch (const std::exception& failure) {
            session.whyNot = failure.what();
        }
    }
    session.desktop = desktop.get();
    if (desktop) {
        ::setenv("DISPLAY", desktop->display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        if (scale != 1) ::setenv("QT_SCALE_FACTOR", std::to_string(scale).c_str(), 1);
    } else {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ::unsetenv("WAYLAND_DISPLAY");
    int result = 0;
    {
        QApplication application(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
