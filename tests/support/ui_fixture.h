// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

#include "job/rename_job.h"
#include "platform/posix/posix_volumes.h"
#include "platform/qt/qt_runtime.h"
#include "ui/ui.h"

namespace test_support {

// Makes a folder the process's current directory for its lifetime; windows that start
// "where the program was run" then start there.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& path);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::string previous_;
};

// Gives windows opened meanwhile a desktop font of this many pixels, as a user's desktop
// settings do; the font before it comes back afterwards.
class DesktopFont {
public:
    explicit DesktopFont(int pixelSize);
    ~DesktopFont();
    DesktopFont(const DesktopFont&) = delete;
    DesktopFont& operator=(const DesktopFont&) = delete;

private:
    QFont previous_;
};

// Gives windows a desktop colour scheme, as a user's desktop settings do, also those already
// open; the scheme before it comes back afterwards.
class DesktopColours {
public:
    explicit DesktopColours(const QPalette& scheme);
    ~DesktopColours();
    DesktopColours(const DesktopColours&) = delete;
    DesktopColours& operator=(const DesktopColours&) = delete;

    // Light text on dark grounds, with the colours of the dark schemes that KDE and GNOME ship.
    static QPalette dark();

private:
    QPalette previous_;
};

// One row of a window's design as the tests expect to find it built.
struct ExpectedControl {
    std::string_view name;
    QRect geometry;  // within the control's parent: the window or its group box
    const char* caption = nullptr;  // nullptr: a control without a caption
};

// The real Qt binding on the offscreen platform, with a fresh job.
// A window that the main window opens, and the button that opens it.
struct ChildWindow {
    std::string_view opener;
    const platform::WindowDesign& design;
};
// The file-selection window, the numbering dialog and the About window.
std::vector<ChildWindow> childWindowsOfTheMainWindow();

class UiFixture : public ::testing::Test {
protected:
    // The windows ask the machine's own volumes, or those given.
    explicit UiFixture(std::shared_ptr<platform::Volumes> volumes = std::make_shared<platform::posix::PosixVolumes>());
    ~UiFixture() override;

    platform::qt::QtRuntime runtime;
    job::RenameJob job;
    ui::Ui ui{job, runtime};

    // The open window with this title, or nullptr.
    QWidget* window(std::string_view title) const;
    // The same window as the handlers see it, to reach controls through the platform interface.
    platform::qt::QtWindow* platformWindow(std::string_view title) const;
    int windowsTitled(std::string_view title) const;
    // A control of a window by its design name; fails the test when it is missing.
    template <typename Widget = QWidget>
    Widget* control(QWidget* window, std::string_view name) const {
        EXPECT_NE(window, nullptr);
        if (!window) return nullptr;
        auto* found = window->findChild<Widget*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        EXPECT_NE(found, nullptr) << "no control " << name;
        return found;
    }
    void click(QWidget* window, std::string_view buttonName);
    // Each control is there under its design name, shown, in its parent, at its place and
    // with its caption.
    void expectControls(QWidget* parent, const std::vector<ExpectedControl>& controls) const;
    // Handles pending events, including the deletion of closed windows and the answers of
    // folders being read (waiting a while for those).
    static void settle();
    // Every label's caption shows whole: no part of it is cut off by the label's edges.
    static void expectCaptionsFit(QWidget* window);
    // Saves a picture of the window next to the test program, for a person to look at.
    static void saveScreenshot(QWidget* window, const std::string& name);
};

}  // namespace test_support
