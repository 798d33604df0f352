// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "ui/main_window.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

#include "job/rename_forecast.h"
#include "job/rename_walk.h"
#include "job/status_texts.h"
#include "job/undo_walk.h"
#include "ui/about_window.h"
#include "ui/auto_number_dialog.h"
#include "ui/file_select_window.h"
#include "ui/job_actions.h"

namespace ui::main_window {
namespace {

using platform::Alignment;
using platform::Border;
using platform::ControlKind;
using platform::Event;
using platform::Rgb;

std::vector<platform::ColumnDesign> renameTableColumns() {
    std::vector<platform::ColumnDesign> columns;
    for (const job::ColumnHeader& header : job::RenameTableHeaders) columns.push_back({Text(header.title), header.width});
    return columns;
}

platform::ControlDesign button(std::string_view name, int left, const char* caption) {
    return {.name = Text(name), .kind = ControlKind::Button, .left = left, .top = 6, .width = 80, .height = 32,
            .caption = caption};
}

// The file-selection window opens where its design puts it; the main window opens beside that
// place where the screen has room, so that all its buttons stay in reach while the
// file-selection window is open. Elsewhere the windows shown under it keep clear of its buttons.
platform::ScreenArea fileSelectionPlace() {
    const platform::WindowDesign& files = file_select_window::design();
    return {files.left, files.top, files.width, files.height};
}

}  // namespace

const platform::WindowDesign& design() {
    static const platform::WindowDesign window{
        .title = "Quorvel-批量文件改名",
        .left = 50,
        .top = 50,
        .width = 728,
        .height = 472,
        .controls = {
            button(ChooseFilesButton, 8, "选择文件"),
            button(RenameButton, 91, "确定改名"),
            button(AutoNumberButton, 174, "自动编号"),
            button(ClearButton, 257, "清空"),
            button(AboutButton, 340, "关于"),
            button(ExitButton, 424, "退出"),
            {.name = Text(WelcomeLabel), .kind = ControlKind::Label, .left = 512, .top = 6, .width = 200,
             .height = 32, .caption = "欢迎使用Quorvel软件!", .font = platform::FontDesign{"宋体", true, 14},
             .textColour = Rgb{0, 128, 0}, .background = Rgb{255, 255, 255}, .alignment = Alignment::Centre},
            {.name = Text(RenameList), .kind = ControlKind::ReportList, .left = 8, .top = 46, .width = 704,
             .height = 369, .font = platform::FontDesign{"宋体", false, 16}, .background = Rgb{255, 255, 255},
             .columns = renameTableColumns(), .accessibleName = "改名表"},
            {.name = Text(StatusLabel), .kind = ControlKind::Label, .left = 8, .top = 419, .width = 704,
             .height = 19, .textColour = Rgb{0, 0, 0}, .alignment = Alignment::Centre, .border = Border::Sunken,
             .accessibleName = "状态栏", .statusLine = true},
        },
        .placement = platform::Placement::Beside,
        .beside = fileSelectionPlace(),
        // All six buttons; always "选择文件" and "确定改名", which open and end a job.
        .keepInView = platform::KeptInView{.row = {8, 6, 496, 32}, .always = {8, 6, 163, 32}},
    };
    return window;
}

namespace {

// Runs a walk (a rename or an undo), handling the windows' events as it goes.
void runWalk(Ui& ui, const std::function<void(const std::function<void()>& processPendingEvents)>& walk) {
    // Events are handled between two files, but at most every few milliseconds: still far
    // more often than a screen refreshes, while a walk over 100,000 files stays close to
    // the speed of the renames themselves.
    constexpr auto EventInterval = std::chrono::milliseconds(8);
    // A few new texts a second keep the progress shown current.
    constexpr auto ProgressInterval = std::chrono::milliseconds(500);
    // On a fast volume a look at the clock costs a good part of a rename: the clock is read after
    // every few dozen files there, after each file where files take longer.
    constexpr auto ClockInterval = std::chrono::milliseconds(1);
    constexpr std::size_t MostFilesBetweenClockReads = 32;
    auto lastClockRead = std::chrono::steady_clock::now();
    auto nextEvents = lastClockRead;
    auto nextProgress = nextEvents;
    std::size_t filesBetweenClockReads = 1, filesUntilClockRead = 1;
    bool actionsShownUnavailable = false;
    // The walk has begun once it lets events through, after its first file or while a volume
    // keeps a call waiting: no event reaches a handler before.
    const auto showWalkBegun = [&] {
        if (actionsShownUnavailable) return;
        showJobActionsAvailability(ui);
        ui.job.StatusLine.set(job::walkProgressText(ui.job));
        actionsShownUnavailable = true;
    };
    // A volume that keeps the walk waiting is said so beside its progress, until it answers.
    ui.runtime.onVolumeWaiting([&](platform::VolumeWait wait) {
        if (!job::walkRunning(ui.job)) return;
        showWalkBegun();
        if (wait == platform::VolumeWait::Began) return;
        Text status = job::walkProgressText(ui.job);
        if (wait == platform::VolumeWait::Unanswered) status += job::VolumeNotAnswering;
        ui.job.StatusLine.set(std::move(status));
    });
    walk([&] {
        showWalkBegun();
        if (--filesUntilClockRead > 0) return;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastClockRead < ClockInterval) {
            filesBetweenClockReads = std::min(2 * filesBetweenClockReads, MostFilesBetweenClockReads);
        } else {
            filesBetweenClockReads = std::max<std::size_t>(filesBetweenClockReads / 2, 1);
        }
        filesUntilClockRead = filesBetweenClockReads;
        lastClockRead = now;
        if (now < nextEvents) return;
        if (now >= nextProgress) {
            ui.job.StatusLine.update(job::walkProgressText(ui.job));
            nextProgress = now + ProgressInterval;
        }
        ui.runtime.processPendingEvents();
        nextEvents = std::chrono::steady_clock::now() + EventInterval;
    });
    ui.runtime.onVolumeWaiting({});
    showJobActionsAvailability(ui);
}

}  // namespace

void renameChosenFiles(Ui& ui) {
    runWalk(ui, [&ui](const std::function<void()>& processPendingEvents) {
        job::renameAll(ui.job, ui.runtime.fileSystem(), ui.job.SelectedNames.size(), processPendingEvents);
    });
}

void undoLastRename(Ui& ui) {
    if (!job::canUndoLastWalk(ui.job)) return;
    runWalk(ui, [&ui](const std::function<void()>& processPendingEvents) {
        job::undoLastWalk(ui.job, ui.runtime.fileSystem(), processPendingEvents);
    });
    showForecast(ui);
}

void showForecast(Ui& ui) {
    const std::optional<std::size_t> firstFailure = job::markForecastFailures(ui.job, ui.runtime.fileSystem());
    if (firstFailure && ui.mainWindow) ui.mainWindow->reportList(RenameList).scrollToRow(*firstFailure);
}

void clear(job::RenameJob& job) {
    if (job::walkRunning(job) || job.RenameTable.rowCount() <= 1) return;
    job::forgetLastWalk(job);
    job.RenameTable.deleteAllRows();
    job.StatusLine.set(Text(ClearFinished));
}

platform::Window& show(Ui& ui) {
    std::vector<platform::HandlerBinding> handlers{
        {Text(ChooseFilesButton), Event::Clicked, [&ui](platform::Window&) { file_select_window::show(ui); }},
        {Text(RenameButton), Event::Clicked, [&ui](platform::Window&) { renameChosenFiles(ui); }},
        {Text(AutoNumberButton), Event::Clicked, [&ui](platform::Window&) { auto_number_dialog::show(ui); }},
        {Text(ClearButton), Event::Clicked, [&ui](platform::Window&) { clear(ui.job); }},
        {Text(AboutButton), Event::Clicked, [&ui](platform::Window&) { about_window::show(ui); }},
        {Text(ExitButton), Event::Clicked, [&ui](platform::Window&) { ui.runtime.exit(0); }},
        {Text(), Event::EscapePressed, [&ui](platform::Window&) { job::requestStop(ui.job); }},
        {Text(), Event::UndoPressed, [&ui](platform::Window&) { undoLastRename(ui); }},
    };
    platform::Window& window = ui.runtime.show(design(), nullptr, std::move(handlers));
    window.reportList(RenameList).showTable(ui.job.RenameTable);
    window.label(StatusLabel).showText(ui.job.StatusLine);
    ui.mainWindow = &window;
    return window;
}

}  // namespace ui::main_window
