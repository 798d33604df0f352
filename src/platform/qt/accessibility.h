// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QAccessible>
#include <QComboBox>
#include <QWidget>
#include <functional>

namespace platform::qt {

// Screen readers meet the widget in this role from now on: a window as a frame or a dialog,
// a label that acts as a button as a button they can press, a status line as a status bar.
// Where `press` is given, it is the widget's one action.
void exposeAs(QWidget* widget, QAccessible::Role role, std::function<void()> press = {});

// Screen readers say the text once, politely, wherever the focus is, and leave the focus where
// it is. `from` is the widget the text belongs to.
void announce(QWidget* from, const QString& text);

// Screen readers read the box's current item as its value when the box takes the focus, and say
// the new value when it changes while the box has the focus.
void exposeValueOf(QComboBox* box);

}  // namespace platform::qt
