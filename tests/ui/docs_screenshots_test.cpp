// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// The pictures the README shows, made by the test run at scale factor 1 and 2.

#include <QListView>
#include <QTest>

#include "job/numbering.h"
#include "job/selection_import.h"
#include "support/temp_folder.h"
#include "support/ui_fixture.h"
#include "ui/file_select_window.h"
#include "ui/main_window.h"

namespace ui {
namespace {

// Sets up sample jobs and folders, opens the window to be pictured and saves it under a fixed
// name. The main window's pictures share one helper, which fills the job directly and checks that
// the captions fit; the file select window needs real folders and is skipped when no separate
// volume can be had. The desktop's colours and the current directory must be set before a window
// opens, since it takes them up from there.
class Docs : public test_support::UiFixture {
protected:
    QWidget* mainWindowWithANumberedJob() {
        main_window::show(ui);
        // The names go straight into the job, so none of these files has to exist. The rule below
        // numbers the eight of them from 旅行_001 to 旅行_008.
        job::importSelection(job, "/home/user/图片/旅行",
                             {"DSC_0001.JPG", "DSC_0002.JPG", "DSC_0003.JPG", "DSC_0010.JPG", "海边 日落.jpg",
                              "山顶.jpg", "合影.png", "地图扫描.tif"});
        job.NumberingRule = {"旅行_", "001", "1"};
        job::applyNumbering(job);
        QWidget* main = window("Quorvel-批量文件改名");
        expectCaptionsFit(main);
        return main;
    }
};

TEST_F(Docs, MainWindowWithANumberedJob) { saveScreenshot(mainWindowWithANumberedJob(), "docs-main-window"); }

TEST_F(Docs, MainWindowUnderADarkDesktopScheme) {
    // Has to outlive the picture, not just the opening, so it is held in a variable until the test
    // ends.
    test_support::DesktopColours desktop(test_support::DesktopColours::dark());
    saveScreenshot(mainWindowWithANumberedJob(), "docs-main-window-dark");
}

// A folder on its own small volume keeps the directory tree to the sample folders alone.
TEST_F(Docs, FileSelectWindowWithTwoFilesChosen) {
    std::string whyNot;
    const std::string parent = test_support::folderOnItsOwnVolume(whyNot);
    if (parent.empty()) GTEST_SKIP() << whyNot;
    test_support::TempFolder pictures(parent, "图片-");
    for (const char* folder : {"旅行", "扫描", "证件"}) pictures.makeDirectory(folder);
    const std::string trip = pictures.pathOf("旅行");
    for (const char* name : {"DSC_0001.JPG", "DSC_0002.JPG", "DSC_0003.JPG", "DSC_0010.JPG", "海边 日落.jpg", "山顶.jpg"}) {
        pictures.writeFile("旅行/" + std::string(name));
    }
    // The window starts in the current directory, so the process must be inside the sample folder
    // before it is shown.
    test_support::WorkingDirectory inTrip(trip);
    file_select_window::show(ui);
    QWidget* files = window("选择改名文件");
    // Entry 1 is "*.jpg"; it also matches the names ending in ".JPG", so the six files are listed.
    platformWindow("选择改名文件")->comboBox(file_select_window::PatternBox).select(1);
    auto* list = control<QListView>(files, file_select_window::FileList);
    // Ctrl makes the second click add to the first; without it only the last row would stay
    // selected.
    for (int row : {1, 4}) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualRect(list->model()->index(row, 0)).center());
    }
    expectCaptionsFit(files);
    saveScreenshot(files, "docs-file-select-window");
}

}  // namespace
}  // namespace ui
