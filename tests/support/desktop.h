// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QImage>
#include <string>

namespace test_support {

// The screen, pointer and keyboard of the desktop that a window test program runs its windows
// on: weston's, or an X server's without a window manager.
class Desktop {
public:
    virtual ~Desktop() = default;
    // The whole screen, in its pixels; null when no picture could be taken.
    virtual QImage screenshot() = 0;
    // A click of the left button at a point of the screen.
    virtual bool click(int x, int y) = 0;
    // A key, by its X name ("space", "ctrl+z"), to the window that has the keyboard.
    virtual bool pressKey(const std::string& name) = 0;
};

// The desktop of this test program, started before the application.
struct DesktopSession {
    Desktop* desktop = nullptr;
    // Why there is no desktop: tools that are missing (the tests skip), or why it failed.
    std::string whyNot;
    bool toolsMissing = false;
};

const DesktopSession& desktopSession();

}  // namespace test_support
