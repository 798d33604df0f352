// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

// Driving Quorvel's windows through the Qt binding, as the window and memory steps do.

#include <QAbstractButton>
#include <string_view>

#include "bare_loops.h"
#include "platform/qt/qt_runtime.h"

namespace bench {

platform::qt::QtWindow& openWindow(platform::qt::QtRuntime& runtime, const platform::WindowDesign& design);

template <typename Widget>
Widget& controlOf(const platform::qt::QtWindow& window, std::string_view name) {
    auto* found = qobject_cast<Widget*>(window.control(name));
    require(found != nullptr, "a control the benchmark drives is missing");
    return *found;
}

inline void click(const platform::qt::QtWindow& window, std::string_view button) {
    controlOf<QAbstractButton>(window, button).click();
}

// Handles events until none is left, due timers included: views lay out their rows in
// timed passes after a change, and paint only after that.
void processUntilIdle();

// The deletion of closed windows included, and the answers of volumes asked on threads of their
// own (the folder tree lists the folder it shows): none of that work goes on into a timed step.
void settle();

}  // namespace bench
