// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QFont>
#include <QStringList>

#include "platform/window_design.h"

namespace platform::qt {

// The installed faces that stand in for a design's face, best first. A bold design prefers
// faces with a bold weight of their own: a face made bold by the renderer smears dense
// characters such as "量".
QStringList facesFor(const FontDesign& design);

QFont fontOf(const FontDesign& design);

}  // namespace platform::qt
