// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "support/desktop.h"
#include "support/wayland_session.h"

namespace test_support {
namespace {

// Runs the window tests as Wayland clients of a private weston. main starts the compositor, stores
// it or the reason for its absence in two globals that the tests read through accessors, and sets
// the environment before Qt starts. Without a compositor the tests still run, on Qt's offscreen
// platform.
class WestonDesktop final : public Desktop {
public:
    explicit WestonDesktop(Weston& weston) : weston_(weston) {}
    // An empty path, from a screenshot that failed, gives a null QImage.
    QImage screenshot() override { return QImage(QString::fromStdString(weston_.screenshot())); }
    bool click(int x, int y) override { return weston_.click(x, y); }
    bool pressKey(const std::string& name) override { return weston_.pressKey(name); }

private:
    Weston& weston_;
};

WaylandSession session;
DesktopSession desktop;

}  // namespace

const WaylandSession& waylandSession() { return session; }
const DesktopSession& desktopSession() { return desktop; }

}  // namespace test_support

// The windows as a Wayland client of a weston of the tests' own. QUORVEL_WAYLAND_SCREEN names
// its output as "WIDTHxHEIGHT@SCALE": WIDTH x HEIGHT pixels, shown at SCALE (1.25 for 125 %).
int main(int argc, char** argv) {
    int width = 1024, height = 768;
    double scale = 1;
    if (const char* asked = std::getenv("QUORVEL_WAYLAND_SCREEN")) {
        // Values that do not parse keep their defaults: "1280x800" sets the size and leaves the
        // scale at 1.
        std::sscanf(asked, "%dx%d@%lf", &width, &height, &scale);
    }

    test_support::WaylandSession& session = test_support::session;
    std::unique_ptr<test_support::Weston> weston;
    if (const std::string missing = test_support::Weston::missingTools(); !missing.empty()) {
        session.whyNot = "needs " + missing + " (scripts/install-dependencies --tests)";
        session.toolsMissing = true;
    } else {
        try {
            weston = std::make_unique<test_support::Weston>(width, height);
        } catch (const std::exception& failure) {
            session.whyNot = failure.what();
        }
    }
    session.compositor = weston.get();
    std::unique_ptr<test_support::WestonDesktop> westonDesktop;
    if (weston) westonDesktop = std::make_unique<test_support::WestonDesktop>(*weston);
    // Copies the reason, so session has to be complete by now.
    test_support::desktop = {westonDesktop.get(), session.whyNot, session.toolsMissing};
    if (weston) {
        ::setenv("XDG_RUNTIME_DIR", weston->runtimeFolder().c_str(), 1);
        ::setenv("WAYLAND_DISPLAY", weston->socketName().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "wayland", 1);
        // A scale of 1.25 is passed on as "1.250000".
        if (scale != 1) ::setenv("QT_SCALE_FACTOR", std::to_string(scale).c_str(), 1);
    } else {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // The X server is the compositor's: the windows must not open on it.
    ::unsetenv("DISPLAY");
    int result = 0;
    {
        // The inner block destroys the application while weston still runs, so Qt closes its
        // connection to a live compositor. QApplication also takes its own arguments out of argv
        // before gtest reads the rest.
        QApplication application(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
