// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "window_driving.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <chrono>
#include <stdexcept>

#include "platform/qt/background_call.h"

namespace bench {

// Far more event passes than a view needs to lay out a million rows; only a fault reaches it.
constexpr int MaxPasses = 1'000'000;

platform::qt::QtWindow& openWindow(platform::qt::QtRuntime& runtime, const platform::WindowDesign& design) {
    for (platform::qt::QtWindow* open : runtime.openWindows()) {
        if (&open->design() == &design) return *open;
    }
    throw std::runtime_error("a window the benchmark drives is not open");
}

void processUntilIdle() {
    QAbstractEventDispatcher& dispatcher = *QAbstractEventDispatcher::instance();
    for (int pass = 0; dispatcher.processEvents(QEventLoop::AllEvents); ++pass) {
        require(pass < MaxPasses, "events never stopped coming");
    }
}

void settle() {
    QDeadlineTimer deadline(std::chrono::minutes(2));
    while (platform::qt::BackgroundCalls::inFlight() > 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    processUntilIdle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    processUntilIdle();
}

}  // namespace bench
