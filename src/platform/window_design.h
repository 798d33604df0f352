// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/text.h"

namespace platform {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct FontDesign {
    Text face;
    bool bold = false;
    int pixelSize = 0;  // character height without internal leading
};

enum class ControlKind {
    Label,
    PictureLabel,
    Button,
    EditBox,
    ComboBox,
    ListBox,
    DriveBox,
    DirectoryBox,
    ReportList,
    GroupBox,
};

enum class Alignment { Left, Centre };
enum class Border { None, Raised, Sunken };
enum class Key { Enter, Escape };

struct ColumnDesign {
    Text header;
    int width = 0;
};

struct SpinRange {
    int lowest = 0;
    int highest = 0;
};

// One row of a window's design table. Positions are in the client area of the window,
// or relative to the group box named in `parent`.
struct ControlDesign {
    Text name;
    ControlKind kind = ControlKind::Label;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    Text caption;  // label and button text, edit box content, group box title, picture name
    Text parent;
    std::optional<FontDesign> font;
    std::optional<Rgb> textColour;
    std::optional<Rgb> background;
    Alignment alignment = Alignment::Left;
    Border border = Border::None;
    int maxLength = 0;  // 0: no limit
    std::optional<SpinRange> spin;
    TextList items;
    std::vector<ColumnDesign> columns;
    std::vector<Key> pressedByKeys;  // keys that press the button or label from anywhere in the window
    Text labelledBy;      // the label whose caption names the control to screen readers
    Text accessibleName;  // what screen readers call a control that no label names
    bool statusLine = false;  // screen readers say each new text, wherever focus is
};

struct ScreenArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Where a window opens. Wherever that is, it opens wholly on the screen when it fits on it, and
// clear of the part of its parent that must stay in view (WindowDesign::keepInView).
// Where the compositor chooses the places (Wayland), a window shown under another stays above it
// only when it opens centred over it; any other is a window of its own there.
enum class Placement {
    AtDesign,           // at the design's left and top
    CentredOverParent,  // over the middle of the window it is shown under
    // Beside another area: to its right where the screen has room, else below it, else at the
    // design's left and top.
    Beside,
};

// Areas of a window's client area that the windows shown under it keep clear of.
struct KeptInView {
    ScreenArea row;  // wherever the screen has room
    // Where no place on the screen leaves the row clear, the window covers as little of the row
    // as it can, and never this part of it where the screen has room for that.
    ScreenArea always;
};

// Left, top, width and height are the window's outer frame on the screen.
struct WindowDesign {
    Text title;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::optional<Rgb> background;
    std::vector<ControlDesign> controls;
    Placement placement = Placement::AtDesign;
    ScreenArea beside;  // for Placement::Beside
    // The row of buttons that opens the windows shown under this one.
    std::optional<KeptInView> keepInView;
};

}  // namespace platform
