// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "support/desktop.h"
#include "support/x_server.h"

namespace test_support {
namespace {

// The X server's own picture of its screen, which holds what each window last drew into it.
class XDesktop final : public Desktop {
public:
    explicit XDesktop(XServer& server) : server_(server) {}
    QImage screenshot() override {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->grabWindow(0).toImage() : QImage();
    }
    bool click(int x, int y) override { return server_.click(x, y); }
    bool pressKey(const std::string& name) override { return server_.pressKey(name); }

private:
    XServer& server_;
};

DesktopSession desktop;

}  // namespace

const DesktopSession& desktopSession() { return desktop; }

}  // namespace test_support

// The windows as a client of an X server of the tests' own, without a window manager.
// QUORVEL_X11_SCREEN names its screen as "WIDTHxHEIGHT@SCALE": WIDTH x HEIGHT pixels, the windows
// shown at SCALE (1.5 for 150 %).
int main(int argc, char** argv) {
    int width = 1280, height = 1024;
    double scale = 1;
    if (const char* asked = std::getenv("QUORVEL_X11_SCREEN")) std::sscanf(asked, "%dx%d@%lf", &width, &height, &scale);

    test_support::DesktopSession& session = test_support::desktop;
    std::unique_ptr<test_support::XServer> server;
    std::unique_ptr<test_support::XDesktop> desktop;
    if (const std::string missing = test_support::XServer::missingTools(); !missing.empty()) {
        session.whyNot = "needs " + missing + " (scripts/install-dependencies --tests)";
        session.toolsMissing = true;
    } else {
        try {
            server = std::make_unique<test_support::XServer>(width, height);
            desktop = std::make_unique<test_support::XDesktop>(*server);
        } catch (const std::exception& failure) {
            session.whyNot = failure.what();
        }
    }
    session.desktop = desktop.get();
    ::unsetenv("WAYLAND_DISPLAY");
    if (server) {
        ::setenv("DISPLAY", server->display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        if (scale != 1) ::setenv("QT_SCALE_FACTOR", std::to_string(scale).c_str(), 1);
    } else {
        ::unsetenv("DISPLAY");
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    int result = 0;
    {
        QApplication application(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
