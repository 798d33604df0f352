// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <string>

namespace {

// The offscreen platform reads its screens from a file: one of 1280 x 1024 pixels, the size
// for which the windows' places on the screen are chosen.
std::string writeScreenConfiguration() {
    std::string path = (std::filesystem::temp_directory_path() / "quorvel-screens-XXXXXX").string();
    const int file = ::mkstemp(path.data());
    if (file < 0) return {};
    const std::string screens =
        R"({"screens": [{"name": "Desk", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96,)"
        R"( "logicalBaseDpi": 96, "dpr": 1}]})";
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
