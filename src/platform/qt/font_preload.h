// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <thread>

namespace platform::qt {

// Reads the desktop's font configuration on a thread of its own: made before the application,
// it reads while the application loads its plugins and connects to the display, time in which
// the first window's texts would otherwise wait for it (milliseconds of parsing and caches).
class FontConfigurationPreload {
public:
    FontConfigurationPreload();
    ~FontConfigurationPreload();
    FontConfigurationPreload(const FontConfigurationPreload&) = delete;
    FontConfigurationPreload& operator=(const FontConfigurationPreload&) = delete;

    // Until the configuration is read; before the first text is measured, so that the font
    // database does not read it a second time alongside.
    void wait();

private:
    std::thread reader_;
};

}  // namespace platform::qt
