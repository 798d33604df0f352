// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The offscreen platform reads its screens from a file: one of 1280 x 1024 pixels, the size
// for which the windows' places on the screen are chosen, or the one that QUORVEL_TEST_SCREEN
// names as "WIDTHxHEIGHT@SCALE" in logical pixels (1093x614@1.25 for 1366 x 768 at 125 %).
std::string writeScreenConfiguration() {
    int width = 1280, height = 1024;
    double scale = 1;
    if (const char* asked = std::getenv("QUORVEL_TEST_SCREEN")) std::sscanf(asked, "%dx%d@%lf", &width, &height, &scale);
    std::string path = (std::filesystem::temp_directory_path() / "quorvel-screens-XXXXXX").string();
    const int file = ::mkstemp(path.data());
    if (file < 0) return {};
    const std::string screens = R"({"screens": [{"name": "Desk", "x": 0, "y": 0, "width": )" + std::to_string(width) +
                                R"(, "height": )" + std::to_string(height) +
                                R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": )" + std::to_string(scale) + "}]}";
    const bool written = ::write(file, screens.data(), screens.size()) == static_cast<ssize_t>(screens.size());
    ::close(file);
    return written ? path : std::string();
}

}  // namespace

// Window tests run on Qt's offscreen platform, with the real binding.
int main(int argc, char** argv) {
    const std::string screens = writeScreenConfiguration();
    qputenv("QT_QPA_PLATFORM", screens.empty() ? "offscreen" : ("offscreen:configfile=" + screens).c_str());
    QApplication application(argc, argv);
    if (!screens.empty()) std::filesystem::remove(screens);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
