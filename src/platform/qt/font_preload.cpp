// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/font_preload.h"

#include <fontconfig/fontconfig.h>

namespace platform::qt {

// The font library takes the configuration once, whichever thread reads it; later calls,
// Qt's among them, find it read.
FontConfigurationPreload::FontConfigurationPreload() : reader_([] { FcInit(); }) {}

FontConfigurationPreload::~FontConfigurationPreload() { wait(); }

void FontConfigurationPreload::wait() {
    if (reader_.joinable()) reader_.join();
}

}  // namespace platform::qt
