// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "window_steps.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QScrollBar>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "job/numbering.h"
#include "job/selection_import.h"
#include "job/status_texts.h"
#include "platform/names/name_order.h"
#include "platform/qt/qt_runtime.h"
#include "ui/file_select_window.h"
#include "ui/main_window.h"
#include "window_driving.h"

namespace bench {
namespace {

using platform::qt::QtRuntime;
using platform::qt::QtWindow;

constexpr std::string_view AllFilesPattern = "*.*";

// Handles events until the view has laid out and painted the change, then requires that
// it can be scrolled down to its last row. A folder's listing comes from a thread of its own:
// its rows arrive as an event, after the wait for them.
void showAllRows(const QAbstractItemView& view, std::size_t rows) {
    QDeadlineTimer deadline(std::chrono::minutes(2));
    while (static_cast<std::size_t>(view.model()->rowCount()) < rows && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    processUntilIdle();
    // A bar that scrolls by pixels reaches as far as the rows are tall, one by rows.
    const std::size_t rowExtent =
        view.verticalScrollMode() == QAbstractItemView::ScrollPerPixel ? std::max(1, view.sizeHintForRow(0)) : 1;
    const QScrollBar& bar = *view.verticalScrollBar();
    require(static_cast<std::size_t>(view.model()->rowCount()) == rows &&
                static_cast<std::size_t>(bar.maximum() + bar.pageStep()) >= rows * rowExtent,
            "a view does not show all rows");
}

QString shown(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The main window shown on a fresh job, as Quorvel starts; closed again at the end.
class MainWindowScene {
public:
    MainWindowScene(QtRuntime& runtime, std::string directory)
        : runtime_(runtime), directory_(std::move(directory)) {
        job::initJob(job_);
        ui::main_window::show(ui_);
        window_ = &openWindow(runtime_, ui::main_window::design());
        table_ = &controlOf<QAbstractItemView>(*window_, ui::main_window::RenameList);
        settle();
    }
    ~MainWindowScene() {
        for (QtWindow* open : runtime_.openWindows()) open->close();
        settle();
    }
    MainWindowScene(const MainWindowScene&) = delete;
    MainWindowScene& operator=(const MainWindowScene&) = delete;

    // The walk as the rename button runs it, pending events handled after each file;
    // import and numbering happen before the clock starts.
    double renameWalk(const Names& from, const std::string& toPrefix) {
        job::importSelection(job_, directory_, from);
        showAllRows(*table_, from.size());
        job_.NumberingRule = {toPrefix, "00001", "1"};
        job::applyNumbering(job_);
        settle();
        const double seconds = timeOnce([&] { click(*window_, ui::main_window::RenameButton); });
        for (std::size_t row = 0; row < from.size(); ++row) {
            require(job_.RenameTable.cell(row, job::ColResult) == job::RenameSucceeded,
                    "the walk in the window failed a rename");
        }
        return seconds;
    }

    // From an empty table until the table can be scrolled to the last imported row.
    double importIntoTable(const Names& names) {
        ui::main_window::clear(job_);
        job::clearSelectedNames(job_);
        settle();
        platform::NameList given = names;
        const double seconds = timeOnce([&] {
            job::importSelection(job_, directory_, std::move(given));
            showAllRows(*table_, names.size());
        });
        requireTableShowsLast(names);
        return seconds;
    }

    struct ChoiceTimes {
        double refill = 0, selectAll = 0, import = 0;
    };

    // The file-selection window, open on the folder.
    QtWindow& fileSelectionOnTheFolder() {
        ui::file_select_window::show(ui_);
        QtWindow& window = openWindow(runtime_, ui::file_select_window::design());
        window.directoryBox(ui::file_select_window::DirectoryBox).setPath(directory_);
        require(window.directoryBox(ui::file_select_window::DirectoryBox).path() == directory_,
                "the directory box did not move to the folder");
        return window;
    }

    // The file-selection window, pointed at the folder with a pattern that matches none
    // of its files; then timed: the choice of "*.*" with its refill until the list can be
    // scrolled to the end, select all, and the import of every file by the OK button
    // until the main table shows them all.
    ChoiceTimes chooseAllFiles(const Names& names) {
        QtWindow& window = fileSelectionOnTheFolder();
        const int allFiles = patternIndex(window.comboBox(ui::file_select_window::PatternBox));
        const auto& list = controlOf<QAbstractItemView>(window, ui::file_select_window::FileList);
        platform::ListBox& files = window.listBox(ui::file_select_window::FileList);
        settle();

        ChoiceTimes times;
        times.refill = timeOnce([&] {
            window.comboBox(ui::file_select_window::PatternBox).select(allFiles);
            showAllRows(list, names.size());
        });
        require(files.itemCount() == names.size() && files.itemText(names.size() - 1) == names.back(),
                "the file list misses files");
        times.selectAll = timeOnce([&] {
            click(window, ui::file_select_window::SelectAllButton);
            processUntilIdle();
        });
        require(files.selectedCount() == names.size(), "select all missed items");
        // The OK button closes the window: nothing of it is touched afterwards.
        times.import = timeOnce([&] {
            click(window, ui::file_select_window::OkButton);
            showAllRows(*table_, names.size());
        });
        require(job_.SelectedNames == names, "the import from the file list differs");
        requireTableShowsLast(names);
        settle();
        return times;
    }

    // The file-selection window's list filled by the choice of "*.*", then the window closed.
    double refillFileList(const Names& sorted) {
        QtWindow& window = fileSelectionOnTheFolder();
        const int allFiles = patternIndex(window.comboBox(ui::file_select_window::PatternBox));
        const auto& list = controlOf<QAbstractItemView>(window, ui::file_select_window::FileList);
        platform::ListBox& files = window.listBox(ui::file_select_window::FileList);
        settle();
        const double seconds = timeOnce([&] {
            window.comboBox(ui::file_select_window::PatternBox).select(allFiles);
            showAllRows(list, sorted.size());
        });
        require(files.itemCount() == sorted.size() && files.itemText(0) == sorted.front() &&
                    files.itemText(sorted.size() - 1) == sorted.back(),
                "the file list misses files or is out of order");
        click(window, ui::file_select_window::CancelButton);
        settle();
        return seconds;
    }

private:
    static int patternIndex(const platform::ComboBox& patterns) {
        for (std::size_t index = 0; index < patterns.itemCount(); ++index) {
            if (patterns.itemText(static_cast<int>(index)) == AllFilesPattern) return static_cast<int>(index);
        }
        throw std::runtime_error("the pattern box offers no \"*.*\"");
    }

    void requireTableShowsLast(const Names& names) const {
        const QAbstractItemModel& model = *table_->model();
        const std::string& last = names.back();
        const QVariant oldName = model.data(model.index(model.rowCount() - 1, job::ColOldName), Qt::DisplayRole);
        require(oldName.toString() == shown(last.substr(0, last.rfind('.'))), "the table shows the wrong last row");
    }

    QtRuntime& runtime_;
    const std::string directory_;
    job::RenameJob job_;
    ui::Ui ui_{job_, runtime_};
    QtWindow* window_ = nullptr;
    QAbstractItemView* table_ = nullptr;
};

double timeBareImport(const Names& names) {
    const std::vector<bool> all(names.size(), true);
    Names chosen;
    return timeOnce([&] { chosen = bareChosenNames(names, all); });
}

void measureFileChoice(SizeRun& run, MainWindowScene& scene, const std::string& directory, const Names& names) {
    const auto quorvelRound = [&] {
        const MainWindowScene::ChoiceTimes times = scene.chooseAllFiles(names);
        run.refill.quorvel.add(times.refill);
        run.selectAll.quorvel.add(times.selectAll);
        run.chosenImport.quorvel.add(times.import);
    };
    const auto bareRound = [&] {
        {
            Names listed;
            run.refill.bare.add(timeOnce([&] { listed = bareListing(directory); }));
            require(listed.size() == names.size(), "the bare listing missed files");
        }
        {
            std::vector<std::size_t> selected;
            run.selectAll.bare.add(timeOnce([&] { selected = bareSelectAll(names.size()); }));
        }
        run.chosenImport.bare.add(timeBareImport(names));
    };
    for (int round = 0; round < quickRoundsFor(names.size()); ++round) {
        if (round % 2 == 0) {
            quorvelRound();
            bareRound();
        } else {
            bareRound();
            quorvelRound();
        }
    }
}

}  // namespace

Timing measureRefill(QtRuntime& runtime, const std::string& directory, const Names& names) {
    Names sorted = names;
    platform::NameOrder::ofUser().sort(sorted);
    MainWindowScene scene(runtime, directory);
    return alternate([&] { return scene.refillFileList(sorted); },
                     [&] {
                         Names listed;
                         const double seconds = timeOnce([&] { listed = bareListing(directory); });
                         require(listed.size() == names.size(), "the bare listing missed files");
                         return seconds;
                     },
                     quickRoundsFor(names.size()));
}

void measureWindows(SizeRun& run, QtRuntime& runtime, const std::string& directory, const Names& bNames,
                    const Names& aNames) {
    MainWindowScene scene(runtime, directory);
    run.windowWalk = alternateWalks(
        directory, bNames, aNames,
        [&](const Names& from, const std::string& toPrefix) { return scene.renameWalk(from, toPrefix); }, bareRenames,
        renameRoundsFor(bNames.size()));
    run.tableImport = alternate([&] { return scene.importIntoTable(bNames); }, [&] { return timeBareImport(bNames); },
                                quickRoundsFor(bNames.size()));
    measureFileChoice(run, scene, directory, bNames);
}

}  // namespace bench
