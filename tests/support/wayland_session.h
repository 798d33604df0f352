// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <string>

#include "support/weston.h"

namespace test_support {

// The compositor that the Wayland window tests run against, started before the application.
struct WaylandSession {
    Weston* compositor = nullptr;
    // Why there is no compositor: tools that are missing (the tests skip), or why it failed.
    std::string whyNot;
    bool toolsMissing = false;
};

const WaylandSession& waylandSession();

}  // namespace test_support
