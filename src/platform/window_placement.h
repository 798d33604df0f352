// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <optional>

#include "platform/window_design.h"

namespace platform {

struct Spot {
    int left = 0;
    int top = 0;
    friend bool operator==(const Spot&, const Spot&) = default;
};

// Between a window and what it opens beside.
constexpr int WindowGap = 8;

// What decides where a window opens, all in the coordinates of one screen.
struct Opening {
    Placement placement = Placement::AtDesign;
    Spot design;         // the design's left and top
    ScreenArea beside;   // for Placement::Beside
    int width = 0;       // of the outer frame
    int height = 0;
    ScreenArea screen;   // the part that windows may take
    // The outer frame of the window it is shown under, and the parts of that window to keep in
    // view, in screen coordinates.
    std::optional<ScreenArea> parent;
    std::optional<KeptInView> keepInView;
};

// Where the outer frame's top-left corner goes. Tried in turn, the first place that leaves the
// row clear wins: the designed place, beside the parent (right, left), below or above the row;
// each moved wholly onto the screen where it fits. Where none does, the place that covers the
// least of the row, never its `always` part where the screen has room for that.
Spot openingSpot(const Opening& opening);

// Where a window shown at `at` goes once its frame is drawn, with `opening` giving the frame's
// real size: to openingSpot where that covers less of the row (or of its `always` part), and
// nowhere (it stays) where it covers as little there already.
std::optional<Spot> betterSpot(const Opening& opening, Spot at);

}  // namespace platform
