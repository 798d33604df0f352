// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "ui/file_select_window.h"


#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <climits>
#include <functional>
#include <unistd.h>
#include <filesystem>

#include "job/numbering.h"
#include "job/selection_import.h"
#include "platform/posix/posix_file_system.h"
#include "support/temp_folder.h"
#include "support/ui_fixture.h"
#include "ui/main_window.h"

namespace ui {
namespace {

using test_support::TempFolder;
using Names = std::vector<std::string>;

// Drives the file select window with mouse and keyboard over real temporary folders, then checks
// what it shows and what it hands to the job. A test writes its files, opens the window through
// the main window's button, acts through the fixture's helpers and mostly ends with a press of OK
// or Cancel. The fixture's ui and job are shared by the windows and the checks, so a job prepared
// beforehand shows what a press replaces or keeps. Folders are read in the background, so the
// helpers settle before they look at the list or the directory.
constexpr const char* MainTitle = "Quorvel-批量文件改名";
constexpr const char* FileSelectTitle = "选择改名文件";

// The expected captions are UTF-8 literals, and the labels hold QString.
QString shown(const char* utf8) { return QString::fromUtf8(utf8); }

// Where a user would click an item: on the part of it that is in view.
QRect visiblePartOf(const QAbstractItemView* view, const QModelIndex& index) {
    // An item can be wider than its view, and then its middle lies outside: the centre of a 600
    // pixel item in a 170 pixel view is at 300, where a click would miss. The clipped part's
    // centre is near 85. An item scrolled out of view gives an empty rectangle.
    return view->visualRect(index).intersected(view->viewport()->rect());
}

// The window starts in the process's current directory, so every test runs from a fresh
// real folder of its own.
class FileSelectWindow : public test_support::UiFixture {
protected:
    TempFolder folder;
    // Symbolic links are resolved so that this compares equal to the current directory as the
    // system reports it. The three members depend on each other in this order: folder, its path,
    // then the change into it.
    const std::string folderPath = std::filesystem::canonical(folder.path()).string();
    test_support::WorkingDirectory startHere{folderPath};

    void writeFiles(const Names& names) {
        for (const std::string& name : names) folder.writeFile(name);
    }
    QWidget* openFileSelect() {
        // The main window is opened once in a test; later calls just press its button again.
        if (!ui.mainWindow) main_window::show(ui);
        click(window(MainTitle), main_window::ChooseFilesButton);
        settle();
        return window(FileSelectTitle);
    }
    // Looked up by title at each call, so it is null once the window has closed, and the helpers
    // built on it reach the window that is open now.
    QWidget* fileSelect() const { return window(FileSelectTitle); }
    platform::Window& handlersView() const { return *platformWindow(FileSelectTitle); }
    // Folders are asked and read in the background: each look waits for their answers.
    Text directoryShown() const {
        settle();
        return handlersView().directoryBox(file_select_window::DirectoryBox).path();
    }
    // Sets the directory as the program would, without a click in the tree, and returns once the
    // list has been filled again.
    void showFolder(const std::string& path) {
        handlersView().directoryBox(file_select_window::DirectoryBox).setPath(path);
        settle();
    }

    QListView* fileList() { return control<QListView>(fileSelect(), file_select_window::FileList); }
    QComboBox* patterns() { return control<QComboBox>(fileSelect(), file_select_window::PatternBox); }
    QTreeView* directories() { return control<QTreeView>(fileSelect(), file_select_window::DirectoryBox); }
    QString countShown() { return control<QLabel>(fileSelect(), file_select_window::SelectedCountLabel)->text(); }

    Names listed() {
        settle();
        Names names;
        const QAbstractItemModel* model = fileList()->model();
        // Reads the names as displayed, which for a name that is not UTF-8 differs from the bytes
        // on disk.
        for (int row = 0; row < model->rowCount(); ++row) names.push_back(model->index(row, 0).data().toString().toStdString());
        return names;
    }
    std::vector<int> selectedRows() {
        std::vector<int> rows;
        for (const QModelIndex& index : fileList()->selectionModel()->selectedIndexes()) rows.push_back(index.row());
        // The selection model gives indexes in no promised order; sorted rows can be compared with
        // a plain list.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    void choosePattern(int index) {
        patterns()->setCurrentIndex(index);
        settle();
    }
    // A click with Ctrl held, as a user adds one file to the selection (or takes it out).
    void ctrlClick(int row) {
        settle();
        QListView* list = fileList();
        // An item outside the viewport cannot be hit, so it is scrolled into view first, and its
        // rectangle is taken only after that has settled.
        list->scrollTo(list->model()->index(row, 0));
        settle();
        const QRect item = list->visualRect(list->model()->index(row, 0));
        // A row that does not exist gives an invalid rectangle. The assertion leaves this helper
        // without clicking, but the calling test goes on.
        ASSERT_TRUE(item.isValid()) << "row " << row << " is not laid out";
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, item.center());
    }
    void typeInto(std::string_view editName, const QString& text) {
        auto* edit = control<QLineEdit>(fileSelect(), editName);
        // The box starts with "*.*", which the typed text would otherwise be added to. With an
        // empty text this leaves the box empty.
        edit->clear();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(FileSelectWindow, IsBuiltAsDesigned) {
    QWidget* files = openFileSelect();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->size(), QSize(507, 432));  // 515 x 463 with its frame and caption
    expectControls(files, {
        {file_select_window::DriveBox, {8, 7, 172, 22}, nullptr},  // a combo box is one line high
        {file_select_window::DirectoryBox, {8, 29, 172, 323}, nullptr},
        {file_select_window::FileList, {186, 7, 316, 346}, nullptr},
        {file_select_window::SelectedCountLabel, {186, 355, 316, 18}, ""},
        {file_select_window::PatternBox, {16, 360, 167, 20}, nullptr},
        {file_select_window::CustomPatternLabel, {17, 382, 154, 16}, "自定义 文件类型"},
        {file_select_window::CustomPatternBox, {16, 399, 96, 21}, "*.*"},
        {file_select_window::AddPatternButton, {116, 400, 67, 21}, "增加"},
        {file_select_window::SelectAllButton, {209, 382, 80, 28}, "全选"},
        {file_select_window::OkButton, {309, 382, 80, 28}, "确定"},
        {file_select_window::CancelButton, {409, 381, 80, 28}, "取消"},
    });

    QStringList items;
    for (int i = 0; i < patterns()->count(); ++i) items << patterns()->itemText(i);
    // Other tests choose patterns by their place in this list: 0 is "*.bmp", 1 "*.jpg", 4 "*.png",
    // 7 "*.txt" and 8 "*.*".
    EXPECT_EQ(items, (QStringList{"*.bmp", "*.jpg", "*.tif", "*.gif", "*.png", "*.ico", "*.psd", "*.txt", "*.*"}));
    EXPECT_EQ(patterns()->currentIndex(), 0);

    auto* count = control<QLabel>(files, file_select_window::SelectedCountLabel);
    EXPECT_EQ(count->alignment(), Qt::AlignCenter);
    EXPECT_EQ(count->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(fileList()->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(directoryShown(), folderPath);
    // The test's folder is new and has no files, so the first pattern finds nothing.
    EXPECT_TRUE(listed().empty());
}

// On a volume of its own the tree holds only the folders made here.
TEST_F(FileSelectWindow, ShowsLongFolderNamesWholeAndScrollsSidewaysOnlyToThem) {
    std::string whyNot;
    const std::string parent = test_support::folderOnItsOwnVolume(whyNot);
    // Not every machine can provide such a volume; the test is then skipped with the reason, not
    // failed.
    if (parent.empty()) GTEST_SKIP() << whyNot;
    test_support::TempFolder volume(parent, "tree-");
    const std::string longName = "二零二六年春季家庭旅行照片_云南大理丽江香格里拉_原始文件备份";
    volume.makeDirectory("long");
    volume.makeDirectory("long/" + longName);
    volume.makeDirectory("short");
    // Forty rows in a tree 323 pixels high would have to be about 8 pixels each to fit, so the
    // tree must scroll down.
    for (int i = 0; i < 40; ++i) volume.makeDirectory("short/" + std::to_string(i));
    openFileSelect();
    QTreeView* tree = directories();

    showFolder(volume.pathOf("long/" + longName));
    settle();
    const QModelIndex longItem = tree->currentIndex();
    // The checks below measure this item, so they mean nothing unless the tree really stands on
    // the long name.
    ASSERT_EQ(longItem.data().toString(), QString::fromStdString(longName));
    EXPECT_EQ(longItem.data(Qt::ToolTipRole).toString(), QString::fromStdString(longName));
    // The name's column is as wide as the whole name, wider than the tree, which scrolls to it.
    const int nameWidth = tree->fontMetrics().horizontalAdvance(QString::fromStdString(longName));
    EXPECT_GE(tree->visualRect(longItem).width(), nameWidth);
    EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0);

    // Short names alone, enough of them to scroll down: the column fills the tree's width, so
    // that a chosen row is marked across it, and there is nothing to scroll sideways to.
    tree->collapse(longItem.parent());
    showFolder(volume.pathOf("short/39"));
    settle();
    EXPECT_TRUE(tree->verticalScrollBar()->isVisible());
    EXPECT_GE(tree->header()->sectionSize(0), tree->viewport()->width());
    EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0);
}

TEST_F(FileSelectWindow, OpensInTheCurrentDirectoryListingItsBitmaps) {
    // "A.BMP" shows that case is ignored in matching and in sorting, and "bmp" that a name without
    // the dot does not match "*.bmp".
    writeFiles({"b.bmp", "A.BMP", "c.jpg", "bmp"});
    openFileSelect();
    EXPECT_EQ(directoryShown(), folderPath);
    // The tree shows just the last part of the path, so the current item is compared with the
    // folder's own name.
    EXPECT_EQ(directories()->currentIndex().data().toString().toStdString(),
              std::filesystem::path(folderPath).filename().string());
    EXPECT_EQ(listed(), (Names{"A.BMP", "b.bmp"}));
    EXPECT_TRUE(selectedRows().empty());
    EXPECT_EQ(countShown(), "");
}

TEST_F(FileSelectWindow, EachPatternListsItsEntriesInNaturalOrder) {
    // The numbers tell natural order from plain order, which would put IMG_10 before img_2.
    // ".hidden" and "README" have no extension that a narrower pattern could match.
    writeFiles({"IMG_10.jpg", "img_2.JPG", "IMG_1.jpg", "notes.txt", "Cover.BMP", "icon.ico", ".hidden", "README"});
    // A folder whose name matches the pattern is listed along with the files.
    folder.makeDirectory("album.jpg");
    openFileSelect();
    struct Case {
        int pattern;
        Names expected;
    };
    // The cases run in one window, each after the last. Going from the longest list back to
    // pattern 0 shows that old entries do not stay behind.
    const Case cases[] = {
        {1, {"album.jpg", "IMG_1.jpg", "img_2.JPG", "IMG_10.jpg"}},
        {2, {}},
        {7, {"notes.txt"}},
        {8, {".hidden", "album.jpg", "Cover.BMP", "icon.ico", "IMG_1.jpg", "img_2.JPG", "IMG_10.jpg", "notes.txt", "README"}},
        {0, {"Cover.BMP"}},
    };
    for (const Case& c : cases) {
        fileList()->selectAll();  // whatever was chosen under the previous pattern
        choosePattern(c.pattern);
        EXPECT_EQ(listed(), c.expected) << patterns()->itemText(c.pattern).toStdString();
        EXPECT_TRUE(selectedRows().empty()) << patterns()->itemText(c.pattern).toStdString();
    }
}

TEST_F(FileSelectWindow, AnotherDirectoryRefillsTheListButLeavesTheCountAlone) {
    writeFiles({"a.txt", "b.txt", "c.txt"});
    folder.makeDirectory("sub");
    folder.writeFile("sub/x.txt");
    folder.writeFile("sub/y.txt");
    // Lies outside the starting folder, so the tree has to move to another branch, not just one
    // level down.
    TempFolder elsewhere;
    elsewhere.writeFile("far.txt");
    const std::string elsewherePath = std::filesystem::canonical(elsewhere.path()).string();

    openFileSelect();
    choosePattern(7);
    ctrlClick(0);
    ctrlClick(2);
    ASSERT_EQ(countShown(), shown("共选中 2 个文件"));

    showFolder(elsewherePath);
    EXPECT_EQ(directoryShown(), elsewherePath);
    EXPECT_EQ(listed(), (Names{"far.txt"}));
    EXPECT_TRUE(selectedRows().empty());
    // Refilling the list empties the selection, yet the label keeps the last count; it is not
    // written again by a change of folder.
    EXPECT_EQ(countShown(), shown("共选中 2 个文件"));

    showFolder(folderPath + "/sub/");
    // The slash at the end is dropped: a path set as ".../sub/" is reported as ".../sub".
    EXPECT_EQ(directoryShown(), folderPath + "/sub");
    EXPECT_EQ(listed(), (Names{"x.txt", "y.txt"}));

    // A click on the parent in the tree, as a user moves up.
    QTreeView* tree = directories();
    const QModelIndex parent = tree->currentIndex().parent();
    ASSERT_TRUE(parent.isValid());
    // Brought into view first, because the visible part of an item outside the viewport is empty
    // and has no centre to click.
    tree->scrollTo(parent);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, visiblePartOf(tree, parent).center());
    EXPECT_EQ(directoryShown(), folderPath);
    EXPECT_EQ(listed(), (Names{"a.txt", "b.txt", "c.txt"}));
}

TEST_F(FileSelectWindow, DoubleClickOnTheDirectoryRescansIt) {
    writeFiles({"a.bmp"});
    openFileSelect();
    ctrlClick(0);
    folder.writeFile("b.bmp");  // appears after the window has listed the folder
    // The list is not watched for changes: the new file stays unseen until the folder is read
    // again.
    ASSERT_EQ(listed(), (Names{"a.bmp"}));

    // A real double click: press and release, then the second press arrives as a double click.
    QTreeView* tree = directories();
    // Taken once and used for both gestures, so that they land on the same item.
    const QPoint onFolder = visiblePartOf(tree, tree->currentIndex()).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, onFolder);
    // A single click on the folder already shown does not read it again, so the new file is still
    // missing here.
    ASSERT_EQ(listed(), (Names{"a.bmp"}));
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, onFolder);

    EXPECT_EQ(directoryShown(), folderPath);
    EXPECT_EQ(listed(), (Names{"a.bmp", "b.bmp"}));
    EXPECT_TRUE(selectedRows().empty());
    // The one file chosen before the rescan is still counted, though the selection itself is gone.
    EXPECT_EQ(countShown(), shown("共选中 1 个文件"));
}

TEST_F(FileSelectWindow, ADriveChoiceMovesTheTreeToThatDrivesRoot) {
    writeFiles({"a.bmp"});
    QWidget* files = openFileSelect();
    ASSERT_EQ(listed(), (Names{"a.bmp"}));
    auto* drives = control<QComboBox>(files, file_select_window::DriveBox);
    ASSERT_GE(drives->count(), 1);
    // Each entry carries its mount path as bytes, and the root comes first.
    EXPECT_EQ(drives->itemData(0).toByteArray(), "/");
    const int startDrive = drives->currentIndex();
    // There may be only one volume here: choose none, then the root's again.
    drives->setCurrentIndex(-1);
    EXPECT_EQ(directoryShown(), folderPath);
    drives->setCurrentIndex(0);
    EXPECT_EQ(directoryShown(), "/");
    const Names rootListed = listed();
    // What the root holds differs between machines, so the test only asks that the starting
    // folder's file has gone from the list.
    EXPECT_EQ(std::count(rootListed.begin(), rootListed.end(), "a.bmp"), 0);
    if (startDrive != 0) {
        drives->setCurrentIndex(startDrive);
        // Choosing the first drive again leads to that drive's root, not back to the folder the
        // window started in.
        EXPECT_EQ(directoryShown(), drives->itemData(startDrive).toByteArray().toStdString());
    }
}

TEST_F(FileSelectWindow, CountsTheSelectionAsItChanges) {
    writeFiles({"1.bmp", "2.bmp", "3.bmp", "4.bmp"});
    openFileSelect();
    struct Step {
        int row;  // Ctrl-clicked
        const char* count;
    };
    // Each click toggles one row: 2, 0 and 3 are added, giving 1, 2 and 3, then 0, 2 and 3 are
    // taken out, giving 2, 1 and 0. After the last step the label shows a zero; it is not cleared.
    const Step steps[] = {{2, "共选中 1 个文件"}, {0, "共选中 2 个文件"}, {3, "共选中 3 个文件"},
                          {0, "共选中 2 个文件"}, {2, "共选中 1 个文件"}, {3, "共选中 0 个文件"}};
    for (const Step& step : steps) {
        ctrlClick(step.row);
        EXPECT_EQ(countShown(), shown(step.count)) << "after row " << step.row;
    }
    // A plain click chooses that file alone.
    ctrlClick(0);
    ctrlClick(1);
    QListView* list = fileList();
    // Without Ctrl the click replaces rows 0 and 1 by row 3, so the count falls from two to one.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(3, 0)).center());
    EXPECT_EQ(countShown(), shown("共选中 1 个文件"));
    EXPECT_EQ(selectedRows(), (std::vector<int>{3}));
}

TEST_F(FileSelectWindow, SelectAllChoosesEveryFileInOneChange) {
    for (int count : {0, 1, 25}) {
        SCOPED_TRACE(count);
        // A new folder for each round, so the files of one count do not add to the next.
        TempFolder here;
        for (int i = 0; i < count; ++i) here.writeFile("f" + std::to_string(i) + ".bmp");
        QWidget* files = openFileSelect();
        showFolder(here.path());
        // With 25 files one is already selected, so selecting the rest must still arrive as a
        // single change.
        if (count > 1) ctrlClick(1);
        // Created after the Ctrl click, whose own signal would otherwise be counted.
        QSignalSpy changes(fileList()->selectionModel(), &QItemSelectionModel::selectionChanged);

        click(files, file_select_window::SelectAllButton);

        EXPECT_EQ(countShown(), shown("共选中 %1 个文件").arg(count));
        EXPECT_EQ(static_cast<int>(selectedRows().size()), count);
        // An empty list has nothing to select and sends no signal, yet the label must read 0, so
        // its text cannot depend on that signal alone.
        EXPECT_EQ(changes.count(), count == 0 ? 0 : 1);
        click(files, file_select_window::CancelButton);
        settle();
    }
}

TEST_F(FileSelectWindow, AddPatternAppendsTheTypedTextWithoutRefilling) {
    writeFiles({"a.bmp", "photo.jpeg"});
    QWidget* files = openFileSelect();
    // A selection to lose: it is gone if adding a pattern fills the list again.
    ctrlClick(0);
    folder.writeFile("b.bmp");  // would show if the list were filled again

    typeInto(file_select_window::CustomPatternBox, "*.jpeg");
    click(files, file_select_window::AddPatternButton);
    ASSERT_EQ(patterns()->count(), 10);
    EXPECT_EQ(patterns()->itemText(9), "*.jpeg");

    typeInto(file_select_window::CustomPatternBox, "*.*");
    click(files, file_select_window::AddPatternButton);
    typeInto(file_select_window::CustomPatternBox, "");
    click(files, file_select_window::AddPatternButton);
    // A pattern already in the list and an empty one are both appended, so the nine built-in
    // entries become 9 + 3 = 12.
    ASSERT_EQ(patterns()->count(), 12);
    EXPECT_EQ(patterns()->itemText(8), "*.*");
    EXPECT_EQ(patterns()->itemText(10), "*.*");
    EXPECT_EQ(patterns()->itemText(11), "");

    // Adding does not choose: the first pattern, its list and the selected row stay as they were.
    EXPECT_EQ(patterns()->currentIndex(), 0);
    EXPECT_EQ(listed(), (Names{"a.bmp"}));
    EXPECT_EQ(selectedRows(), (std::vector<int>{0}));

    choosePattern(9);
    EXPECT_EQ(listed(), (Names{"photo.jpeg"}));
    choosePattern(11);  // the empty pattern matches nothing
    EXPECT_TRUE(listed().empty());

    click(files, file_select_window::CancelButton);
    settle();
    openFileSelect();
    // Added patterns last as long as their window. A new one starts again with the nine built-in
    // entries and the box's first text.
    EXPECT_EQ(patterns()->count(), 9);
    EXPECT_EQ(control<QLineEdit>(fileSelect(), file_select_window::CustomPatternBox)->text(), "*.*");
}

TEST_F(FileSelectWindow, OkWithNothingChosenStartsAnEmptyJob) {
    writeFiles({"a.bmp", "b.bmp"});
    // An earlier job is loaded first, so the empty results below show that OK replaced it and not
    // that nothing was ever there.
    job::importSelection(job, "/earlier", {"x.jpg", "y.jpg"});
    QWidget* files = openFileSelect();
    click(files, file_select_window::OkButton);
    settle();
    EXPECT_EQ(fileSelect(), nullptr);
    EXPECT_TRUE(job.SelectedNames.empty());
    EXPECT_TRUE(job.NewNames.empty());
    EXPECT_EQ(job.RenameTable.rowCount(), 0u);
    // The job keeps its directory with a slash at the end, unlike the path the tree reports.
    EXPECT_EQ(job.JobDirectory, folderPath + "/");
    EXPECT_EQ(job.StatusLine.text(), "共选择 0 个文件");
}

TEST_F(FileSelectWindow, OkHandsOverTheChosenNamesInListOrder) {
    writeFiles({"IMG_10.jpg", "IMG_9.jpg", "b.jpg", "a.jpg", "skip.txt"});
    // The same three rows in different click orders. In the list a.jpg is row 0, b.jpg 1,
    // IMG_9.jpg 2 and IMG_10.jpg 3, so each order must hand over rows 0, 2 and 3 from top to
    // bottom.
    const std::vector<int> clickOrders[] = {{3, 0, 2}, {2, 3, 0}, {0, 2, 3}};
    for (const std::vector<int>& order : clickOrders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        QWidget* files = openFileSelect();
        choosePattern(1);
        ASSERT_EQ(listed(), (Names{"a.jpg", "b.jpg", "IMG_9.jpg", "IMG_10.jpg"}));
        for (int row : order) ctrlClick(row);
        click(files, file_select_window::OkButton);
        settle();
        EXPECT_EQ(fileSelect(), nullptr);
        EXPECT_EQ(job.SelectedNames, (Names{"a.jpg", "IMG_9.jpg", "IMG_10.jpg"}));
        EXPECT_EQ(job.JobDirectory, folderPath + "/");
        EXPECT_EQ(job.RenameTable.rowCount(), 3u);
        // The table's old name leaves out the extension, while SelectedNames keeps it.
        EXPECT_EQ(job.RenameTable.cell(2, job::ColOldName), "IMG_10");
        EXPECT_EQ(job.StatusLine.text(), "共选择 3 个文件");
    }
}

TEST_F(FileSelectWindow, OkAfterSelectAllHandsOverTheWholeListOfTheShownFolder) {
    folder.makeDirectory("sub");
    for (const char* name : {"sub/c.png", "sub/a.png", "sub/B.png"}) folder.writeFile(name);
    QWidget* files = openFileSelect();
    showFolder(folderPath + "/sub");
    choosePattern(4);
    click(files, file_select_window::SelectAllButton);
    click(files, file_select_window::OkButton);
    // In list order with case ignored: B stands between a and c, where plain byte order would put
    // it first.
    EXPECT_EQ(job.SelectedNames, (Names{"a.png", "B.png", "c.png"}));
    EXPECT_EQ(job.JobDirectory, folderPath + "/sub/");
    // The job renames in the very folder the list showed, whatever is mounted on its path later.
    EXPECT_EQ(job.JobFolder, platform::posix::PosixFileSystem().folderId(folderPath + "/sub"));
    // Two ids that are both unknown could compare equal as well, so the comparison above counts
    // only together with this.
    EXPECT_TRUE(job.JobFolder.known());
}

// Enter and Esc in the open file-type list choose a type or close the list; they do not also
// press "确定" or "取消" behind it.
TEST_F(FileSelectWindow, EnterAndEscInAnOpenDropDownOnlyCloseIt) {
    writeFiles({"a.jpg", "b.jpg", "c.txt"});
    QWidget* files = openFileSelect();
    choosePattern(1);
    // With both files selected, an "OK" pressed by mistake would put names into the job, which the
    // checks in the loop would see.
    click(files, file_select_window::SelectAllButton);
    const struct {
        const char* keys;
        std::vector<Qt::Key> presses;
        int patternAfter;
    } cases[] = {
        {"Enter", {Qt::Key_Return}, 1},
        {"Esc", {Qt::Key_Escape}, 1},
        {"Down and Enter", {Qt::Key_Down, Qt::Key_Enter}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        patterns()->setFocus();
        patterns()->showPopup();
        settle();
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        // The keys go to the list in the popup, which is where a user's key presses arrive while
        // it is open.
        for (Qt::Key key : c.presses) QTest::keyClick(patterns()->view(), key);
        settle();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // The same window must still be open: Enter or Esc passing through to the window behind
        // would have closed it.
        ASSERT_EQ(fileSelect(), files);
        EXPECT_EQ(patterns()->currentIndex(), c.patternAfter);
        EXPECT_TRUE(job.SelectedNames.empty());
        EXPECT_EQ(job.RenameTable.rowCount(), 0u);
    }
}

TEST_F(FileSelectWindow, NamesThatAreNotUtf8AreShownLegiblyAndHandedOverByteForByte) {
    const std::string gbk = "\xb2\xe2\xca\xd4.txt";  // "测试.txt" from an old archive
    writeFiles({gbk, "z.txt"});
    QWidget* files = openFileSelect();
    choosePattern(7);
    // Decoded, but marked so that it cannot pass for the UTF-8 name "测试.txt".
    EXPECT_EQ(listed(), (Names{"z.txt", "\\GBK:测试.txt"}));
    ctrlClick(1);
    click(files, file_select_window::OkButton);
    // The job receives the bytes found on disk, not the text shown; the marked form would not name
    // an existing file.
    EXPECT_EQ(job.SelectedNames, (Names{gbk}));
}

TEST_F(FileSelectWindow, CancelForgetsOnlyTheChosenNames) {
    writeFiles({"a.bmp"});
    job::importSelection(job, "/earlier", {"x.jpg", "y.jpg"});
    // Gives the earlier job the new names N01 and N02, so there is a finished numbering that
    // Cancel could wrongly clear.
    job.NumberingRule = {"N", "01", "1"};
    job::applyNumbering(job);
    QWidget* files = openFileSelect();
    ctrlClick(0);
    click(files, file_select_window::CancelButton);
    settle();
    EXPECT_EQ(fileSelect(), nullptr);
    // Only this list is emptied. The new names, table, directory and status line checked below
    // still belong to the earlier job.
    EXPECT_TRUE(job.SelectedNames.empty());
    EXPECT_EQ(job.NewNames, (Names{"N01", "N02"}));
    EXPECT_EQ(job.RenameTable.rowCount(), 2u);
    EXPECT_EQ(job.RenameTable.cell(1, job::ColNewName), "N02");
    EXPECT_EQ(job.JobDirectory, "/earlier/");
    EXPECT_EQ(job.StatusLine.text(), "共选择 2 个文件");
}

TEST_F(FileSelectWindow, ASecondPressBringsTheOpenWindowForward) {
    writeFiles({"a.bmp", "b.bmp"});
    QWidget* files = openFileSelect();
    ctrlClick(1);
    EXPECT_EQ(openFileSelect(), files);
    // Getting the same pointer back does not rule out a second window with that title, so they are
    // counted too.
    EXPECT_EQ(windowsTitled(FileSelectTitle), 1);
    EXPECT_EQ(selectedRows(), (std::vector<int>{1}));  // the same window, not a fresh one
    EXPECT_EQ(countShown(), shown("共选中 1 个文件"));
    // Pressed again before the closed window is gone: a fresh one all the same.
    click(files, file_select_window::CancelButton);
    openFileSelect();
    settle();
    ASSERT_NE(fileSelect(), nullptr);
    EXPECT_EQ(windowsTitled(FileSelectTitle), 1);
    EXPECT_EQ(listed(), (Names{"a.bmp", "b.bmp"}));
    EXPECT_TRUE(selectedRows().empty());
    EXPECT_EQ(countShown(), "");
}

TEST_F(FileSelectWindow, CaptionsShowWholeWithLargerDesktopFonts) {
    writeFiles({"a.bmp"});
    for (int pixels : {12, 15, 18}) {
        SCOPED_TRACE(pixels);
        // Set before the window opens, so that the window is laid out with this font size, and
        // given up at the end of the round.
        test_support::DesktopFont desktop(pixels);
        QWidget* files = openFileSelect();
        // Gives the count label a text, so that its caption is checked for fit too.
        ctrlClick(0);
        expectCaptionsFit(files);
        click(files, file_select_window::CancelButton);
        settle();
    }
}

// Makes a chain of folders inside `base` whose path is longer than the system takes, and
// removes it again step by step (a path that long cannot be removed in one call).
class FolderBeyondPathMax {
public:
    // Works from inside the chain with relative names, since the full path will not be accepted.
    // The base must be a path that can still be entered by itself; walk brings the process back at
    // the end.
    explicit FolderBeyondPathMax(const std::string& base) : base_(base) {
        test_support::WorkingDirectory walk(base_);
        // Each level adds 200 letters and a slash. With a PATH_MAX of 4096, 20 levels make 4020
        // and one more is added, so it stops at 21 levels with 4221.
        while (depth_ * (link_.size() + 1) <= PATH_MAX) {
            // On a failure the chain stays shorter, and depth_ counts just the levels that were
            // both made and entered.
            if (::mkdir(link_.c_str(), 0700) != 0 || ::chdir(link_.c_str()) != 0) break;
            ++depth_;
        }
    }
    ~FolderBeyondPathMax() {
        test_support::WorkingDirectory walk(base_);
        // A folder can be removed only when empty, so the deepest goes first. Each turn starts
        // from the base.
        for (int level = depth_; level > 0; --level) {
            // Stops one level above the folder to remove: for level 3 it goes down twice, then
            // removes the third from its parent.
            for (int down = 1; down < level; ++down) (void)::chdir(link_.c_str());
            ::rmdir(link_.c_str());
            (void)::chdir(base_.c_str());
        }
    }
    // Enters the deepest folder; the caller's WorkingDirectory brings it back.
    void enter() const {
        (void)::chdir(base_.c_str());
        // One short step at a time, as a single call with the joined path would be refused for its
        // length.
        for (int level = 0; level < depth_; ++level) (void)::chdir(link_.c_str());
    }

private:
    std::string base_;
    // Long enough to need few levels, yet below the usual limit of 255 bytes for one name.
    std::string link_ = std::string(200, 'd');
    int depth_ = 0;
};

TEST_F(FileSelectWindow, StartedWhereTheTreeCannotGoItShowsHomeAndListsOnlyHome) {
    TempFolder home;
    home.writeFile("from-home.bmp");
    // Lies in the folder around the deep chain, so it would turn up in the list if the window fell
    // back to a nearby folder instead of home.
    writeFiles({"beside.bmp"});
    // The environment belongs to the whole process, so the old value is put back at the end for
    // the tests that follow.
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(home.path()));
    const std::string homePath = std::filesystem::canonical(home.path()).string();

    struct Start {
        const char* why;
        std::function<void()> enter;
    };
    // Local to the test, so the chain is taken apart before the fixture removes the folder it
    // stands in.
    FolderBeyondPathMax deep(folderPath);
    TempFolder removed;
    const Start starts[] = {
        {"a path longer than the system takes", [&] { deep.enter(); }},
        {"a folder removed since", [&] {
             (void)::chdir(removed.path().c_str());
             ::rmdir(removed.path().c_str());
         }},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.why);
        // Each start leaves the process somewhere unusable; this brings it back at the end of the
        // round, before the next start and the clean-up.
        test_support::WorkingDirectory back(folderPath);
        // Must come before the window opens, as that is when the current directory is read.
        start.enter();
        QWidget* files = openFileSelect();
        EXPECT_EQ(directoryShown(), homePath);
        EXPECT_EQ(listed(), (Names{"from-home.bmp"}));
        ctrlClick(0);
        click(files, file_select_window::OkButton);
        settle();
        // The job must get home as its directory too, or the names from the list would be looked
        // for in another place.
        EXPECT_EQ(job.JobDirectory, homePath + "/");
        EXPECT_EQ(job.SelectedNames, (Names{"from-home.bmp"}));
    }
    qputenv("HOME", previousHome);
}

TEST_F(FileSelectWindow, ScreenshotWithTwoFilesChosen) {
    writeFiles({"DSC_0001.JPG", "DSC_0002.JPG", "DSC_0010.JPG", "旅行照片.jpg", "海边 日落.jpg", "notes.txt"});
    // Neither folder matches "*.jpg", so they appear in the tree but not in the file list.
    folder.makeDirectory("相册");
    folder.makeDirectory("scans");
    QWidget* files = openFileSelect();
    choosePattern(1);
    ctrlClick(1);
    ctrlClick(3);
    // Stops here if a click missed, so that no picture with the wrong selection is saved.
    ASSERT_EQ(countShown(), shown("共选中 2 个文件"));
    saveScreenshot(files, "file-select-window");
}

}  // namespace
}  // namespace ui
