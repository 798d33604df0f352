// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/qt/patient_file_system.h"
#include "platform/qt/qt_window.h"
#include "platform/volumes.h"
#include "platform/window_runtime.h"

class QApplication;

namespace platform::qt {

class QtRuntime final : public WindowRuntime {
public:
    // Every question the windows ask a volume goes to `volumes`.
    QtRuntime(QApplication& application, std::shared_ptr<Volumes> volumes);
    ~QtRuntime() override;
    QtRuntime(const QtRuntime&) = delete;
    QtRuntime& operator=(const QtRuntime&) = delete;

    Window& show(const WindowDesign& design, Window* parent, std::vector<HandlerBinding> handlers) override;
    Window* openWindow(const WindowDesign& design, Window* parent) override;
    void runEventLoop() override;
    void processPendingEvents() override;
    [[noreturn]] void exit(int code) override;
    void atExit(std::function<void()> routine) override;
    FileSystem& fileSystem() override { return handlersFileSystem_; }
    void onVolumeWaiting(std::function<void(VolumeWait)> told) override {
        handlersFileSystem_.onWaiting(std::move(told));
    }
    // For controls that ask volumes away from the event loop: their calls may outlive the runtime.
    const std::shared_ptr<Volumes>& volumes() const { return volumes_; }
    const std::shared_ptr<FileSystem>& listingFileSystem() const { return listingFileSystem_; }

    // The open windows, oldest first.
    std::vector<QtWindow*> openWindows() const;
    // The window whose widget this is, or nullptr.
    QtWindow* windowOf(const QWidget* widget) const;

    // For QtWindow: runs the handlers of one event, and lets go of a window whose widget is
    // gone. Windows closed while handlers run stay allocated until none runs.
    void dispatch(QtWindow& window, const std::vector<Handler>& handlers);
    void forget(QtWindow& window);

private:
    void runAtExitRoutines();

    QApplication& application_;
    std::shared_ptr<Volumes> volumes_;
    std::shared_ptr<FileSystem> listingFileSystem_;
    PatientFileSystem handlersFileSystem_;
    std::vector<std::unique_ptr<QtWindow>> windows_;
    std::vector<std::unique_ptr<QtWindow>> closedDuringHandler_;
    int handlersRunning_ = 0;
    QtWindow* mainWindow_ = nullptr;
    std::vector<std::function<void()>> atExitRoutines_;
    bool shuttingDown_ = false;
};

}  // namespace platform::qt
