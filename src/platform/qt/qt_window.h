// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "platform/window_placement.h"
#include "platform/window_runtime.h"

namespace platform::qt {

class QtRuntime;

// A window built from its design; its widget is deleted when it closes.
class QtWindow final : public Window {
public:
    QtWindow(QtRuntime& runtime, const WindowDesign& design, QWidget* parentWidget,
             std::vector<HandlerBinding> handlers);
    ~QtWindow() override;
    QtWindow(const QtWindow&) = delete;
    QtWindow& operator=(const QtWindow&) = delete;

    Label& label(std::string_view name) override;
    EditBox& editBox(std::string_view name) override;
    ComboBox& comboBox(std::string_view name) override;
    ListBox& listBox(std::string_view name) override;
    DriveBox& driveBox(std::string_view name) override;
    DirectoryBox& directoryBox(std::string_view name) override;
    ReportList& reportList(std::string_view name) override;
    void setEnabled(std::string_view name, bool enabled) override;
    void close() override;

    QWidget* widget() const { return widget_; }
    // A closed window lingers until its deferred deletion, but it is no longer open.
    bool isOpen() const { return widget_ && widget_->isVisible(); }
    const WindowDesign& design() const { return design_; }
    QWidget* control(std::string_view name) const;

    // Runs the handlers bound to this control and event; the empty name is the window.
    void raise(const Text& control, Event event);

private:
    void build();
    void bindWindowKeys();
    // A window with a drive box and a directory tree shows one place in both.
    void showVolumesOfTreesInDriveBoxes();
    // What decides where the window opens, its outer frame reckoned from its parent's.
    Opening opening() const;
    // Where the window's outer frame opens on the screen.
    QPoint openingPosition() const;
    // Moves it where its real frame covers less of its parent's buttons, if anywhere.
    void placeOnceFramed();
    void nameForScreenReaders(const ControlDesign& design);
    // Whether a handler acts on the left button pressed on this control.
    bool isPressed(const Text& control) const;
    template <typename Interface>
    Interface& controlAs(std::string_view name, const char* kind);

    QtRuntime& runtime_;
    const WindowDesign& design_;
    std::vector<HandlerBinding> handlers_;
    QPointer<QWidget> widget_;
    QMetaObject::Connection destroyedConnection_;
    struct FocusHandedOn {
        QPointer<QWidget> from, to;
    };
    FocusHandedOn focusHandedOn_;
    bool ready_ = false;
    bool widgetGone_ = false;
};

}  // namespace platform::qt
