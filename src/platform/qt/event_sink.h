// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <functional>

#include "platform/window_runtime.h"

namespace platform::qt {

// How a control raises its events on the window that holds it.
using EventSink = std::function<void(Event)>;

}  // namespace platform::qt
