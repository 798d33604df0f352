// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/controls.h"
#include "platform/file_system.h"
#include "platform/window_design.h"

namespace platform {

enum class Event {
    Created,
    Clicked,
    LeftButtonPressed,
    DoubleClicked,
    SelectionChanged,
    DriveChanged,
    DirectoryChanged,
    // Keys pressed anywhere in a window, for handlers bound to the window itself.
    EscapePressed,
    UndoPressed,  // Ctrl+Z
};

class Window {
public:
    virtual ~Window() = default;
    // Controls are reached by their design names; asking for a name the design lacks,
    // or under the wrong kind, is a programming error.
    virtual Label& label(std::string_view name) = 0;
    virtual EditBox& editBox(std::string_view name) = 0;
    virtual ComboBox& comboBox(std::string_view name) = 0;
    virtual ListBox& listBox(std::string_view name) = 0;
    virtual DriveBox& driveBox(std::string_view name) = 0;
    virtual DirectoryBox& directoryBox(std::string_view name) = 0;
    virtual ReportList& reportList(std::string_view name) = 0;
    // A disabled control takes no clicks, keys or focus, and looks so.
    virtual void setEnabled(std::string_view name, bool enabled) = 0;
    // Removes the window and its controls once the running handler has returned.
    virtual void close() = 0;
};

using Handler = std::function<void(Window&)>;

struct HandlerBinding {
    Text control;  // empty: the window itself
    Event event = Event::Clicked;
    Handler handler;
};

enum class VolumeWait { Began, Unanswered, Answered };

class WindowRuntime {
public:
    virtual ~WindowRuntime() = default;

    // Builds the window afresh from its design and shows it modeless, then runs its
    // Created handlers. While a window of the same design is open under the same parent,
    // that window comes to the front instead and is returned.
    virtual Window& show(const WindowDesign& design, Window* parent,
                         std::vector<HandlerBinding> handlers) = 0;
    // The open window of this design under this parent, or nullptr.
    virtual Window* openWindow(const WindowDesign& design, Window* parent) = 0;

    // Returns when the first window shown without a parent has closed.
    virtual void runEventLoop() = 0;
    virtual void processPendingEvents() = 0;
    // Runs the at-exit routines once, then ends the process.
    [[noreturn]] virtual void exit(int code) = 0;
    virtual void atExit(std::function<void()> routine) = 0;

    // The file system for handlers: a call that may wait on a volume keeps the event loop running
    // until it returns, so that every window answers meanwhile.
    virtual FileSystem& fileSystem() = 0;
    // Told when such a call begins to let events through, when it has kept its handler waiting
    // past a person's patience, and when it returned after that. One listener at a time; an
    // empty function removes it.
    virtual void onVolumeWaiting(std::function<void(VolumeWait)> told) = 0;
};

}  // namespace platform
