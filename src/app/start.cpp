// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "app/start.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include "platform/posix/posix_volumes.h"
#include "platform/qt/qt_runtime.h"
#include "ui/startup.h"

namespace app {
namespace {

QIcon programIcon() {
    QIcon icon;
    // The sizes of title bars and task bars. An X11 window sends every size to the display when
    // it is made, and decoding and sending the larger ones took milliseconds before the first
    // window; docks and overviews show the sizes installed with the desktop file instead.
    for (int size : {16, 32, 48, 64}) {
        // Told the format, the reader reads the PNG itself; left to detect it, Qt first loads
        // every image-format plugin to ask each whether it reads PNGs: milliseconds at start-up.
        QImageReader reader(QString(":/quorvel/quorvel-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

}  // namespace

void runQuorvel(QApplication& application) {
    application.setDesktopFileName("org.quorvel.Quorvel");
    application.setWindowIcon(programIcon());
    platform::qt::QtRuntime runtime(application, std::make_shared<platform::posix::PosixVolumes>());
    ui::runQuorvel(runtime);
}

}  // namespace app
