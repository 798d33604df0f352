// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/qt_runtime.h"

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform::qt {
namespace {

// Enter and Esc in an open drop-down list choose an item or close the list, and nothing else:
// claimed as the popup's own keys before any window's shortcuts see them, they never also press
// a window's "确定" or "取消".
class PopupKeys final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride || !QApplication::activePopupWidget()) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) event->accept();
        return false;
    }
};

}  // namespace

QtRuntime::QtRuntime(QApplication& application, std::shared_ptr<Volumes> volumes)
    : application_(application),
      volumes_(std::move(volumes)),
      listingFileSystem_(volumes_->openFileSystem()),
      handlersFileSystem_(volumes_->openFileSystem()) {
    application_.setQuitOnLastWindowClosed(false);
    application_.installEventFilter(new PopupKeys(&application_));
    // Styles mark the focused control only after a Tab, and forget the mark at a click; a
    // keyboard user must see where focus is from the start, on the first button as on the
    // current cell of a table.
    QObject::connect(&application_, &QApplication::focusChanged, &application_, [](QWidget*, QWidget* now) {
        if (!now) return;
        now->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        now->update();
    });
}

QtRuntime::~QtRuntime() {
    shuttingDown_ = true;
    closedDuringHandler_.clear();
    // Newest first, so that windows go before the windows they belong to.
    while (!windows_.empty()) windows_.pop_back();
}

Window* QtRuntime::openWindow(const WindowDesign& design, Window* parent) {
    QWidget* parentWidget = parent ? static_cast<QtWindow*>(parent)->widget() : nullptr;
    for (const auto& open : windows_) {
        if (&open->design() == &design && open->isOpen() && open->widget()->parentWidget() == parentWidget) {
            return open.get();
        }
    }
    return nullptr;
}

Window& QtRuntime::show(const WindowDesign& design, Window* parent, std::vector<HandlerBinding> handlers) {
    auto* parentWindow = static_cast<QtWindow*>(parent);
    if (auto* open = static_cast<QtWindow*>(openWindow(design, parent))) {
        open->widget()->raise();
        open->widget()->activateWindow();
        return *open;
    }
    windows_.push_back(std::make_unique<QtWindow>(*this, design, parentWindow ? parentWindow->widget() : nullptr,
                                                  std::move(handlers)));
    QtWindow& window = *windows_.back();
    if (!parent && !mainWindow_) {
        mainWindow_ = &window;
        QObject::connect(window.widget(), &QObject::destroyed, &application_, &QCoreApplication::quit);
    }
    window.widget()->show();
    window.raise({}, Event::Created);
    return window;
}

void QtRuntime::runEventLoop() {
    if (!mainWindow_) return;
    application_.exec();
}

void QtRuntime::processPendingEvents() { QCoreApplication::processEvents(); }

void QtRuntime::exit(int code) {
    runAtExitRoutines();
    std::fflush(nullptr);
    // Ends at once, as asked, without unwinding the handlers or the windows underneath.
    std::_Exit(code);
}

void QtRuntime::atExit(std::function<void()> routine) { atExitRoutines_.push_back(std::move(routine)); }

void QtRuntime::runAtExitRoutines() {
    auto routines = std::move(atExitRoutines_);
    atExitRoutines_.clear();
    for (auto& routine : routines) routine();
}

std::vector<QtWindow*> QtRuntime::openWindows() const {
    std::vector<QtWindow*> open;
    for (const auto& window : windows_) {
        if (window->isOpen()) open.push_back(window.get());
    }
    return open;
}

QtWindow* QtRuntime::windowOf(const QWidget* widget) const {
    for (const auto& window : windows_) {
        if (window->widget() == widget) return window.get();
    }
    return nullptr;
}

void QtRuntime::dispatch(QtWindow& window, const std::vector<Handler>& handlers) {
    ++handlersRunning_;
    for (const Handler& handler : handlers) handler(window);
    if (--handlersRunning_ == 0) closedDuringHandler_.clear();
}

void QtRuntime::forget(QtWindow& window) {
    if (shuttingDown_) return;
    if (&window == mainWindow_) {
        // The event loop cannot return under a running handler, such as a rename walk, so
        // closing the main window then ends the process at once, as its exit button does.
        if (handlersRunning_ > 0) exit(0);
        mainWindow_ = nullptr;
    }
    auto found = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == &window; });
    if (found == windows_.end()) return;
    std::unique_ptr<QtWindow> gone = std::move(*found);
    windows_.erase(found);
    if (handlersRunning_ > 0) closedDuringHandler_.push_back(std::move(gone));
}

}  // namespace platform::qt
