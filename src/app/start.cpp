// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "app/start.h"

#include <QApplication>
#include <QIcon>

#include "platform/qt/qt_runtime.h"
#include "ui/startup.h"

namespace app {

void runQuorvel(QApplication& application) {
    application.setDesktopFileName("org.quorvel.Quorvel");
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) icon.addFile(QString(":/quorvel/quorvel-%1.png").arg(size));
    application.setWindowIcon(icon);
    platform::qt::QtRuntime runtime(application);
    ui::runQuorvel(runtime);
}

}  // namespace app
