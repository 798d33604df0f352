// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "ui/main_window.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "job/failure_reasons.h"
#include "job/numbering.h"
#include "job/selection_import.h"
#include "job/status_texts.h"
#include "support/temp_folder.h"
#include "support/ui_fixture.h"
#include "ui/about_window.h"
#include "ui/auto_number_dialog.h"
#include "ui/file_select_window.h"

namespace ui {
namespace {

using test_support::TempFolder;

// Checks that the main window shows what the job holds and that its buttons and shortcuts act on
// the job and on real files. Tests fill the job by calling the import and numbering functions or
// by clicking through the windows, then read the table's model and the status label. Those that
// rename also compare a temporary folder, where a file written without explicit content holds its
// original name, so the content tells which file ended up under which name. Several tests act
// while a rename is running, through timers that fire when the walk lets events through.
constexpr const char* MainTitle = "Quorvel-批量文件改名";

class MainWindow : public test_support::UiFixture {
protected:
    // Builds the window on first use and afterwards returns the one already there, so the other
    // helpers can call it freely. A test that closes the window and wants a new one has to clear
    // ui.mainWindow itself.
    QWidget* mainWindow() {
        if (!ui.mainWindow) main_window::show(ui);
        return window(MainTitle);
    }
    QTableView* renameList() { return control<QTableView>(mainWindow(), main_window::RenameList); }
    // Reads the label without settling first, unlike the cell and row readers: a status is
    // expected to be in place as soon as the call that changed it returns.
    QString statusShown() { return control<QLabel>(mainWindow(), main_window::StatusLabel)->text(); }
    // Rows appended by a handler are shown once control is back in the event loop.
    int rowsShown() {
        settle();
        return renameList()->model()->rowCount();
    }
    QString cellShown(int row, int column) {
        settle();
        return renameList()->model()->index(row, column).data().toString();
    }
    // a.jpg, b.jpg and c.jpg, chosen and numbered A001 to A003.
    void chooseAndNumberThreeFiles(TempFolder& folder) {
        // The files are really written because the tests using this go on to rename them. The job
        // is then filled directly, without opening the selection window or the numbering dialog.
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) folder.writeFile(name);
        job::importSelection(job, folder.path(), {"a.jpg", "b.jpg", "c.jpg"});
        job.NumberingRule = {"A", "001", "1"};
        job::applyNumbering(job);
    }
    // Writes no files, so it serves tests about rows and status, not successful renames. Numbering
    // starts at 0: a count of 3 gives IMG_0.jpg to IMG_2.jpg, so row 2 shows IMG_2.
    void importNames(std::size_t count, const Text& directory = "/pics") {
        TextList names;
        for (std::size_t i = 0; i < count; ++i) names.push_back("IMG_" + std::to_string(i) + ".jpg");
        job::importSelection(job, directory, names);
    }
};

TEST_F(MainWindow, IsBuiltAsDesigned) {
    QWidget* main = mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->size(), QSize(720, 441));  // 728 x 472 with its frame and caption
    // The buttons step by 83 pixels from 8 up to 340, but the exit button stands at 424, one pixel
    // further than that step would put it. The list and the status line share the left edge 8 and
    // the width 704, which leaves 8 pixels at the right of the 720.
    expectControls(main, {
        {main_window::ChooseFilesButton, {8, 6, 80, 32}, "选择文件"},
        {main_window::RenameButton, {91, 6, 80, 32}, "确定改名"},
        {main_window::AutoNumberButton, {174, 6, 80, 32}, "自动编号"},
        {main_window::ClearButton, {257, 6, 80, 32}, "清空"},
        {main_window::AboutButton, {340, 6, 80, 32}, "关于"},
        {main_window::ExitButton, {424, 6, 80, 32}, "退出"},
        {main_window::WelcomeLabel, {512, 6, 200, 32}, "欢迎使用Quorvel软件!"},
        {main_window::RenameList, {8, 46, 704, 369}},
        {main_window::StatusLabel, {8, 419, 704, 19}, ""},
    });
    auto* welcome = control<QLabel>(main, main_window::WelcomeLabel);
    EXPECT_EQ(welcome->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(welcome->palette().color(QPalette::Window), QColor(255, 255, 255));
    EXPECT_TRUE(welcome->font().bold());
    EXPECT_EQ(welcome->font().pixelSize(), 14);

    QTableView* list = renameList();
    EXPECT_EQ(list->font().pixelSize(), 16);
    // The widths add up to 680, which is 24 less than the list's own width of 704.
    const std::pair<const char*, int> columns[] = {{"序", 40},     {"原名称", 150}, {"新名称", 150},
                                                   {"后缀名", 60}, {"目录", 200},   {"处理结果", 80}};
    ASSERT_EQ(list->model()->columnCount(), 6);
    for (int column = 0; column < 6; ++column) {
        EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal).toString(), QString::fromUtf8(columns[column].first));
        EXPECT_EQ(list->horizontalHeader()->sectionSize(column), columns[column].second);
    }
    EXPECT_EQ(list->model()->rowCount(), 0);

    auto* status = control<QLabel>(main, main_window::StatusLabel);
    EXPECT_EQ(status->frameShadow(), QFrame::Sunken);
}

// Wide CJK faces and large desktop fonts raise the header's own minimum above the narrowest column.
TEST_F(MainWindow, ColumnsKeepTheirDesignWidthsUnderAnyDesktopFont) {
    for (int pixels : {9, 16, 28}) {
        // Set before the window is built, so that the header is laid out under this font, and
        // undone by scope at the end of each round.
        test_support::DesktopFont desktop(pixels);
        job::initJob(job);
        QWidget* main = mainWindow();
        QHeaderView* header = renameList()->horizontalHeader();
        int column = 0;
        for (const job::ColumnHeader& designed : job::RenameTableHeaders) {
            // EXPECT_EQ evaluates its arguments once, so the increment moves on by exactly one
            // column per header.
            EXPECT_EQ(header->sectionSize(column++), designed.width) << designed.title << " at " << pixels << " px";
        }
        main->close();
        settle();
        // Without this, mainWindow() would take the closed window for the current one and the next
        // font would not get a window of its own.
        ui.mainWindow = nullptr;
    }
}

TEST_F(MainWindow, ShowsTheJobsRowsAndStatusAsTheyChange) {
    // The window is up before any row exists, so what follows has to reach it as a change and not
    // through its first fill.
    mainWindow();
    importNames(3);
    EXPECT_EQ(statusShown(), QString::fromUtf8("共选择 3 个文件"));
    EXPECT_EQ(rowsShown(), 3);
    // The index column counts from 1 while rows count from 0, so row 2 shows 3. The following
    // checks show the name split into base and extension, and the directory given as /pics shown
    // with a closing slash.
    EXPECT_EQ(cellShown(2, job::ColIndex), "3");
    EXPECT_EQ(cellShown(2, job::ColOldName), "IMG_2");
    EXPECT_EQ(cellShown(2, job::ColExtension), ".jpg");
    EXPECT_EQ(cellShown(2, job::ColDirectory), "/pics/");
    job.NumberingRule = {"A", "001", "1"};
    job::applyNumbering(job);
    EXPECT_EQ(cellShown(1, job::ColNewName), "A002");
    // A second import replaces the rows instead of adding to them: one row is left out of three,
    // and the new name given to its predecessor is gone.
    importNames(1);
    EXPECT_EQ(rowsShown(), 1);
    EXPECT_EQ(cellShown(0, job::ColNewName), "");
}

TEST_F(MainWindow, ShowsNamesThatAreNotUtf8Legibly) {
    mainWindow();
    // The dot after each run of hex escapes also ends the last escape; a following letter from a
    // to f would be read as part of it.
    job::importSelection(job, "/d", {"\xb2\xe2\xca\xd4.txt", "\xff\xfe.txt"});
    EXPECT_EQ(cellShown(0, job::ColOldName), QString::fromUtf8("\\GBK:测试"));  // GB18030, marked as such
    EXPECT_EQ(cellShown(1, job::ColOldName), "\\xFF\\xFE");
    // The legible form is for display alone. The job keeps the imported bytes, since a rename has
    // to name the file exactly as the folder does.
    EXPECT_EQ(job.SelectedNames[0], "\xb2\xe2\xca\xd4.txt");
}

TEST_F(MainWindow, ClearDeletesTheRowsOnlyWhenThereAreMoreThanOne) {
    struct Case {
        std::size_t rows;
        int rowsAfter;
        const char* statusAfter;
    };
    const Case cases[] = {{0, 0, "改名处理结束,请查看!"}, {1, 1, "共选择 1 个文件"}, {2, 0, "清空处理结束"}};
    for (const Case& c : cases) {
        job::initJob(job);
        QWidget* main = mainWindow();
        // Renaming an empty job gives the status a known text, so the case can show that clearing
        // no rows leaves it alone. With one row, the import's own status plays that part.
        if (c.rows == 0) click(main, main_window::RenameButton);
        else importNames(c.rows);
        click(main, main_window::ClearButton);
        settle();
        EXPECT_EQ(rowsShown(), c.rowsAfter) << c.rows << " rows";
        EXPECT_EQ(statusShown(), QString::fromUtf8(c.statusAfter)) << c.rows << " rows";
        // Clear removes table rows but not the job's name lists: with two rows the table ends
        // empty while both lists still hold 2 entries.
        EXPECT_EQ(job.SelectedNames.size(), c.rows);
        EXPECT_EQ(job.NewNames.size(), c.rows);
    }
}

TEST_F(MainWindow, RenamesRealFilesAndShowsEachResult) {
    TempFolder folder;
    for (const char* name : {"b.jpg", "a.jpg", "c.png"}) folder.writeFile(name);
    // Occupies the name that the second file is due to get, so exactly that rename must fail.
    folder.writeFile("A002.jpg", "in the way");
    QWidget* main = mainWindow();
    // Numbers follow the order of import, not of the alphabet: b.jpg gets A001, a.jpg A002 and
    // c.png A003.
    job::importSelection(job, folder.path(), {"b.jpg", "a.jpg", "c.png"});
    job.NumberingRule = {"A", "001", "1"};
    job::applyNumbering(job);

    click(main, main_window::RenameButton);

    // A001.jpg holding the text b.jpg proves that b.jpg was the file moved there. The blocking
    // file keeps its content, a.jpg stays where it was, and the failure in the middle does not
    // keep c.png from becoming A003.png.
    EXPECT_EQ(folder.files(), (std::map<std::string, std::string>{
                                  {"A001.jpg", "b.jpg"}, {"A002.jpg", "in the way"}, {"a.jpg", "a.jpg"}, {"A003.png", "c.png"}}));
    EXPECT_EQ(cellShown(0, job::ColResult), QString::fromUtf8("改名成功"));
    EXPECT_EQ(cellShown(1, job::ColResult), QString::fromUtf8("改名失败"));
    EXPECT_EQ(cellShown(2, job::ColResult), QString::fromUtf8("改名成功"));
    EXPECT_EQ(statusShown(), QString::fromUtf8("改名处理结束,请查看!"));
    // The old name column still shows the name before the rename.
    EXPECT_EQ(cellShown(0, job::ColOldName), "b");
}

TEST_F(MainWindow, RenameBeforeAnyImportRenamesNothingAndSaysItIsDone) {
    click(mainWindow(), main_window::RenameButton);
    EXPECT_EQ(statusShown(), QString::fromUtf8("改名处理结束,请查看!"));
}

// Handlers run between two files of a walk. Those that would change what the walk reads are
// unavailable and look so; the rest of the windows stay usable.
TEST_F(MainWindow, DuringAWalkOnlyTheActionsThatWouldChangeItAreUnavailable) {
    TempFolder folder;
    QWidget* main = mainWindow();
    chooseAndNumberThreeFiles(folder);
    click(main, main_window::ChooseFilesButton);  // open before the walk
    QWidget* files = window("选择改名文件");

    std::map<std::string, bool> enabledDuringWalk;
    QString statusDuringWalk;
    // Queued before the rename is clicked and run when the walk first lets events through. If the
    // walk let none through, the map and the status would still be empty at the checks below. The
    // locals captured by reference outlive it because the click that starts the walk is made in
    // the same scope.
    QTimer::singleShot(0, [&] {
        // Read before the clicks below, so that none of them can have touched the status.
        statusDuringWalk = statusShown();
        click(main, main_window::AutoNumberButton);  // opens during the walk
        QWidget* numbering = window("自动编号改名");
        const std::pair<QWidget*, std::string_view> controls[] = {
            {main, main_window::RenameButton},     {main, main_window::ClearButton},
            {main, main_window::ChooseFilesButton}, {main, main_window::AutoNumberButton},
            {main, main_window::AboutButton},      {main, main_window::ExitButton},
            {files, file_select_window::OkButton}, {files, file_select_window::CancelButton},
            {files, file_select_window::SelectAllButton}, {numbering, auto_number_dialog::OkButton},
            {numbering, auto_number_dialog::CancelButton},
        };
        // Inside this loop, window is the widget of the pair and hides the fixture's function of
        // the same name.
        for (const auto& [window, name] : controls) {
            // The key starts with the window title because control names repeat between windows:
            // 按钮1 exists in each of the three.
            enabledDuringWalk[window->windowTitle().toStdString() + " " + std::string(name)] =
                control(window, name)->isEnabled();
        }
        // Pressed anyway, they change nothing.
        click(files, file_select_window::SelectAllButton);
        click(files, file_select_window::OkButton);
        click(numbering, auto_number_dialog::OkButton);
        click(main, main_window::ClearButton);
        click(main, main_window::RenameButton);
    });
    // The walk runs inside this click, and so does the timer's handler; the checks below rely on
    // both being over when it returns.
    click(main, main_window::RenameButton);

    // The events came during the walk: while it took hold of its folder, or after its first
    // file where the hold answered at once.
    EXPECT_TRUE(statusDuringWalk == QString::fromUtf8("正在改名 0/3") ||
                statusDuringWalk == QString::fromUtf8("正在改名 1/3"))
        << statusDuringWalk.toStdString();
    // Opening a window stays possible, while the buttons that would alter the job are off. That
    // includes Cancel in the file selection window, which empties the chosen names, but not Cancel
    // in the numbering dialog.
    EXPECT_EQ(enabledDuringWalk, (std::map<std::string, bool>{
                                     {"Quorvel-批量文件改名 按钮1", true},
                                     {"Quorvel-批量文件改名 按钮2", false},
                                     {"Quorvel-批量文件改名 按钮3", true},
                                     {"Quorvel-批量文件改名 按钮4", false},
                                     {"Quorvel-批量文件改名 按钮5", true},
                                     {"Quorvel-批量文件改名 按钮6", true},
                                     {"选择改名文件 按钮1", false},
                                     {"选择改名文件 按钮2", false},
                                     {"选择改名文件 按钮3", true},
                                     {"自动编号改名 按钮1", false},
                                     {"自动编号改名 按钮2", true},
                                 }));
    // This is the outcome of an undisturbed walk. A Clear that got through would have removed the
    // rows, and another selection or numbering would show in the names checked below.
    EXPECT_EQ(folder.files(),
              (std::map<std::string, std::string>{{"A001.jpg", "a.jpg"}, {"A002.jpg", "b.jpg"}, {"A003.jpg", "c.jpg"}}));
    EXPECT_EQ(rowsShown(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(cellShown(row, job::ColNewName), QString("A00%1").arg(row + 1));
        EXPECT_EQ(cellShown(row, job::ColResult), QString::fromUtf8("改名成功"));
    }
    EXPECT_EQ(statusShown(), QString::fromUtf8("改名处理结束,请查看!"));
    // Afterwards every action is available again, in every window.
    EXPECT_TRUE(control(main, main_window::RenameButton)->isEnabled());
    EXPECT_TRUE(control(main, main_window::ClearButton)->isEnabled());
    EXPECT_TRUE(control(files, file_select_window::OkButton)->isEnabled());
    EXPECT_TRUE(control(window("自动编号改名"), auto_number_dialog::OkButton)->isEnabled());
}

TEST_F(MainWindow, EscStopsAWalkAfterTheFileInFlight) {
    TempFolder folder;
    QWidget* main = mainWindow();
    chooseAndNumberThreeFiles(folder);
    main->activateWindow();
    settle();
    renameList()->setFocus();  // where a keyboard user's focus is while reading the rows
    // Pressed once the first file is renamed (events also come while the walk takes hold of its folder).
    QTimer escape;
    // With an interval of 0 the timer fires on each pass of the event loop and does nothing until
    // one file is done. It stops itself before pressing, so Esc is sent once.
    QObject::connect(&escape, &QTimer::timeout, [&] {
        if (job.Walk.done == 0) return;
        escape.stop();
        // The key goes to the table and not to the window, so Esc has to work from the place where
        // focus normally is.
        QTest::keyClick(renameList(), Qt::Key_Escape);
    });
    escape.start(0);
    click(main, main_window::RenameButton);
    // Esc came with one file done, so a.jpg has moved and the other two keep their names.
    EXPECT_EQ(folder.files(),
              (std::map<std::string, std::string>{{"A001.jpg", "a.jpg"}, {"b.jpg", "b.jpg"}, {"c.jpg", "c.jpg"}}));
    EXPECT_EQ(cellShown(0, job::ColResult), QString::fromUtf8("改名成功"));
    // A row the walk did not reach has an empty result, which tells it apart from one that failed.
    EXPECT_EQ(cellShown(1, job::ColResult), "");
    EXPECT_EQ(statusShown(), QString::fromUtf8("改名处理结束,请查看!"));
}

// With one file the numbering dialog numbers nothing: its new base name stays empty.
TEST_F(MainWindow, AOneFileJobKeepsItsFileVisible) {
    TempFolder folder;
    folder.writeFile("photo.jpg");
    QWidget* main = mainWindow();
    job::importSelection(job, folder.path(), {"photo.jpg"});
    click(main, main_window::AutoNumberButton);
    click(window("自动编号改名"), auto_number_dialog::OkButton);
    // An empty base name would leave just the extension, turning photo.jpg into .jpg, which POSIX
    // systems hide. The rename must fail instead.
    click(main, main_window::RenameButton);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"photo.jpg"}));
    EXPECT_EQ(cellShown(0, job::ColResult), QString::fromUtf8("改名失败"));
}

TEST_F(MainWindow, MarksTheRowsThatWillFailBeforeAnythingMoves) {
    TempFolder folder;
    TextList names;
    // Names count from 1 and rows from 0, so row 39 holds IMG_40.jpg and is numbered A040, the
    // name taken by the file below.
    for (int i = 1; i <= 60; ++i) names.push_back("IMG_" + std::to_string(i) + ".jpg");
    for (const Text& name : names) folder.writeFile(name);
    folder.writeFile("A040.jpg", "in the way");
    QWidget* main = mainWindow();
    job::importSelection(job, folder.path(), names);
    // Taken with the blocking file in place, then compared after numbering to show that marking
    // the rows moves nothing.
    const auto before = folder.files();
    click(main, main_window::AutoNumberButton);
    click(window("自动编号改名"), auto_number_dialog::OkButton);  // A001, A002, ...
    settle();

    EXPECT_EQ(folder.files(), before);
    QAbstractItemModel* model = renameList()->model();
    const QModelIndex blocked = model->index(39, job::ColNewName);
    EXPECT_EQ(blocked.data().toString(), "A040");
    EXPECT_EQ(blocked.data(Qt::ToolTipRole).toString(), QString::fromUtf8("新文件名已被 A040.jpg 占用"));
    EXPECT_EQ(blocked.data(Qt::AccessibleDescriptionRole).toString(), QString::fromUtf8("新文件名已被 A040.jpg 占用"));
    const QColor warning = blocked.data(Qt::BackgroundRole).value<QColor>();
    // An unmarked cell has no background value at all, so validity is what separates marked from
    // unmarked; the white check rules out a mark nobody could see.
    ASSERT_TRUE(warning.isValid());
    EXPECT_NE(warning, QColor(Qt::white));
    // The neighbour with the free name A039 shows that the mark belongs to the blocked row and not
    // to the numbered rows in general.
    EXPECT_FALSE(model->index(38, job::ColNewName).data(Qt::BackgroundRole).isValid());
    // The first marked row is scrolled into view.
    EXPECT_TRUE(renameList()->viewport()->rect().intersects(renameList()->visualRect(blocked)));

    click(main, main_window::RenameButton);
    EXPECT_EQ(cellShown(39, job::ColResult), QString::fromUtf8("改名失败"));
    EXPECT_EQ(cellShown(38, job::ColResult), QString::fromUtf8("改名成功"));
    // Once the rename has run, the warning colour is gone even from the row that failed; its
    // result and reason take over.
    EXPECT_FALSE(model->index(39, job::ColNewName).data(Qt::BackgroundRole).isValid());
    // The failed row keeps the mark's reason, told on each of its cells; a renamed row tells none.
    const QString reason = QString::fromUtf8("新文件名已被 A040.jpg 占用");
    EXPECT_EQ(model->index(39, job::ColResult).data(Qt::ToolTipRole).toString(), reason);
    for (int column = 0; column < static_cast<int>(job::ColumnCount); ++column) {
        EXPECT_EQ(model->index(39, column).data(Qt::AccessibleDescriptionRole).toString(), reason) << column;
        EXPECT_FALSE(model->index(38, column).data(Qt::AccessibleDescriptionRole).isValid()) << column;
    }
    EXPECT_EQ(model->index(38, job::ColResult).data(Qt::ToolTipRole).toString(), QString::fromUtf8("改名成功"));
}

TEST_F(MainWindow, CtrlZTakesTheLastRenameBack) {
    TempFolder folder;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) folder.writeFile(name);
    QWidget* main = mainWindow();
    // Ctrl+Z is a window shortcut, so the window has to be active for the key to count. It is
    // activated again further down because the numbering dialog was open in between.
    main->activateWindow();
    settle();
    job::importSelection(job, folder.path(), {"a.jpg", "b.jpg", "c.jpg"});
    QTest::keyClick(main, Qt::Key_Z, Qt::ControlModifier);  // nothing renamed yet: nothing to take back
    EXPECT_EQ(statusShown(), QString::fromUtf8("共选择 3 个文件"));
    click(main, main_window::AutoNumberButton);
    click(window("自动编号改名"), auto_number_dialog::OkButton);
    click(main, main_window::RenameButton);
    ASSERT_EQ(folder.names(), (std::vector<std::string>{"A001.jpg", "A002.jpg", "A003.jpg"}));

    main->activateWindow();
    settle();
    QTest::keyClick(renameList(), Qt::Key_Z, Qt::ControlModifier);
    // Content equal to the name shows that each file returned to its own old name, not merely that
    // the three names exist again.
    EXPECT_EQ(folder.files(),
              (std::map<std::string, std::string>{{"a.jpg", "a.jpg"}, {"b.jpg", "b.jpg"}, {"c.jpg", "c.jpg"}}));
    for (int row = 0; row < 3; ++row) EXPECT_EQ(cellShown(row, job::ColResult), "") << row;
    EXPECT_EQ(statusShown(), QString::fromUtf8("撤销改名结束,请查看!"));

    // No numbering comes first: undo empties the results but keeps the new names, so the same
    // rename can be repeated.
    click(main, main_window::RenameButton);  // the table is as before: the rename runs again
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"A001.jpg", "A002.jpg", "A003.jpg"}));
    click(main, main_window::ClearButton);
    // Clearing the table withdraws the undo as well, so the files stay under their new names
    // although a rename did succeed before.
    QTest::keyClick(main, Qt::Key_Z, Qt::ControlModifier);  // the rows are gone: no undo
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"A001.jpg", "A002.jpg", "A003.jpg"}));
}

TEST_F(MainWindow, ScreenshotWithAFewRows) {
    mainWindow();
    // Mixes upper-case extensions, Chinese names and two file types, so the picture shows how such
    // rows look next to each other.
    TextList names{"DSC_0001.JPG", "DSC_0002.JPG", "DSC_0003.JPG", "旅行照片.jpg", "扫描件.tif"};
    job::importSelection(job, "/home/user/Pictures", names);
    job.NumberingRule = {"Trip", "001", "1"};
    job::applyNumbering(job);
    // No rename is run here. Setting two results by hand puts a succeeded, a failed and three
    // untouched rows into one picture.
    job.RenameTable.setResult(0, job::RenameTable::Result::Succeeded);
    job.RenameTable.setResult(1, job::RenameTable::Result::Failed, Text(job::failureReason(platform::RenameOutcome::NameTaken)));
    // The test expects nothing of the picture's content; it is there to be looked at.
    saveScreenshot(mainWindow(), "main-window");
}

}  // namespace
}  // namespace ui
