// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QWidget>
#include <optional>

#include "platform/qt/event_sink.h"
#include "platform/window_design.h"

namespace platform::qt {

class QtRuntime;

// The widget for one row of a design, raising its events through `raise`.
QWidget* makeControl(const ControlDesign& design, QWidget* container, const EventSink& raise, const QtRuntime& runtime);

// The design's font, colours and border.
void applyLook(QWidget* widget, const ControlDesign& design);

// The colours a design fixes; where it fixes only one of text and ground, the other as well.
void applyDesignColours(QWidget* widget, std::optional<Rgb> text, std::optional<Rgb> ground);

}  // namespace platform::qt
