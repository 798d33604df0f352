// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include <dirent.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "job/selection_import.h"
#include "platform/posix/posix_file_system.h"
#include "support/capabilities.h"
#include "support/own_mounts.h"
#include "support/temp_folder.h"
#include "support/ui_fixture.h"
#include "support/volume.h"
#include "ui/auto_number_dialog.h"
#include "ui/file_select_window.h"
#include "ui/main_window.h"

namespace ui {
namespace {

using test_support::Mounted;
using test_support::StandInDaemon;
using test_support::StoppedProcesses;
using test_support::TempFolder;
using Names = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

constexpr const char* MainTitle = "Quorvel-批量文件改名";
constexpr const char* FileSelectTitle = "选择改名文件";
constexpr int TextPattern = 7;  // "*.txt"
constexpr int EveryPattern = 8;  // "*.*"
// Long enough for any answer on a busy machine; a window held up by a hung volume would be
// held until the volume is resumed, after StoppedFor.
constexpr auto Answers = std::chrono::seconds(5);
constexpr auto StoppedFor = std::chrono::seconds(40);

QString shown(const char* utf8) { return QString::fromUtf8(utf8); }

void writeFileAt(const std::string& path) { std::ofstream(path) << "content"; }

// The window starts in a fresh folder of its own, with removable media mounted under a
// /media that this process alone sees.
class VolumeBrowsing : public test_support::UiFixture {
protected:
    void SetUp() override {
        static const std::string whyNot = test_support::enterOwnMountNamespace();
        if (!whyNot.empty()) GTEST_SKIP() << whyNot;
        media = std::make_unique<Mounted>("quorvel-media", "/media", "tmpfs");
    }
    void TearDown() override {
        for (platform::qt::QtWindow* open : runtime.openWindows()) open->close();
        settle();
    }

    TempFolder folder;
    const std::string folderPath = std::filesystem::canonical(folder.path()).string();
    test_support::WorkingDirectory startHere{folderPath};
    std::unique_ptr<Mounted> media;

    QWidget* openFileSelect() {
        if (!ui.mainWindow) main_window::show(ui);
        click(window(MainTitle), main_window::ChooseFilesButton);
        return window(FileSelectTitle);
    }
    QWidget* fileSelect() const { return window(FileSelectTitle); }
    platform::Window& handlersView() const { return *platformWindow(FileSelectTitle); }
    std::string directoryShown() const { return handlersView().directoryBox(file_select_window::DirectoryBox).path(); }
    QComboBox* drives() { return control<QComboBox>(fileSelect(), file_select_window::DriveBox); }
    QListView* fileList() { return control<QListView>(fileSelect(), file_select_window::FileList); }
    QTreeView* tree() { return control<QTreeView>(fileSelect(), file_select_window::DirectoryBox); }
    QString countShown() { return control<QLabel>(fileSelect(), file_select_window::SelectedCountLabel)->text(); }
    void choosePattern(int index) { control<QComboBox>(fileSelect(), file_select_window::PatternBox)->setCurrentIndex(index); }

    std::string driveShown() { return drives()->currentData().toByteArray().toStdString(); }
    int driveIndex(const std::string& root) { return drives()->findData(QByteArray::fromStdString(root)); }
    QString driveText(const std::string& root) { return drives()->itemText(driveIndex(root)); }
    Names listed() {
        Names names;
        const QAbstractItemModel* model = fileList()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            names.push_back(model->index(row, 0).data().toString().toStdString());
        }
        return names;
    }
    // The names that the tree shows under a folder.
    QStringList childrenOf(const QPersistentModelIndex& index) {
        QStringList names;
        const QAbstractItemModel* model = tree()->model();
        for (int row = 0; row < model->rowCount(index); ++row) names << model->index(row, 0, index).data().toString();
        return names;
    }

    // Numbering, the rename and Ctrl+Z on the files a.jpg, b.jpg and c.jpg at place, imported
    // while it answered, with the server's processes stopped during each.
    void hangAfterTheImport(const std::string& place, const std::vector<pid_t>& server);

    // Runs the action and says whether it came back while the volume may still be hung.
    static ::testing::AssertionResult answers(const std::function<void()>& action) {
        const auto start = Clock::now();
        action();
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        if (took < Answers) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "held up for " << took.count() << " ms";
    }
    // Handles events until the condition holds or the time is up; gives the condition.
    static bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds within = Answers) {
        const auto deadline = Clock::now() + within;
        while (!condition()) {
            if (Clock::now() > deadline) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Down the tree from its top, as a user clicks: each name in turn, opened and made current.
    void clickDownTheTree(const QStringList& names) {
        QModelIndex at = tree()->model()->index(0, 0);
        for (const QString& name : names) {
            tree()->expand(at);
            QModelIndex next;
            ASSERT_TRUE(eventually([&] {
                for (int row = 0; row < tree()->model()->rowCount(at); ++row) {
                    const QModelIndex child = tree()->model()->index(row, 0, at);
                    if (child.data().toString() == name) next = child;
                }
                return next.isValid();
            })) << name.toStdString();
            at = next;
        }
        tree()->setCurrentIndex(at);
    }

    // Walks the window through a hung volume at `share` (whose only text file is
    // on-share.txt), linked from the start folder as "nas", until `resume` makes it answer.
    void browseWhileHung(const std::string& share, StoppedProcesses& stopped) {
        folder.writeFile("here.txt");
        folder.makeDirectory("photos");
        ASSERT_EQ(::symlink(share.c_str(), folder.pathOf("nas").c_str()), 0);

        QWidget* files = nullptr;
        ASSERT_TRUE(answers([&] { files = openFileSelect(); }));
        ASSERT_NE(files, nullptr);
        EXPECT_TRUE(eventually([&] { return directoryShown() == folderPath; }));
        ASSERT_TRUE(answers([&] { choosePattern(TextPattern); }));
        EXPECT_TRUE(eventually([&] { return listed() == Names{"here.txt"}; }));

        const std::string startDrive = driveShown();
        // The hung volume is listed, and marked once it has kept the box waiting.
        ASSERT_GE(driveIndex(share), 0);
        EXPECT_TRUE(eventually([&] { return driveText(share).contains(shown("无响应")); })) << driveText(share).toStdString();

        // The start folder's own folders come in; the link to the hung share does not hold them
        // up, and shows as not answering.
        const QPersistentModelIndex start(tree()->currentIndex());
        EXPECT_TRUE(eventually([&] { return childrenOf(start) == QStringList({shown("nas（无响应）"), "photos"}); }))
            << childrenOf(start).join(",").toStdString();

        // Choosing the hung drive moves box, tree and list there at once; the list says why it is empty.
        ASSERT_TRUE(answers([&] { drives()->setCurrentIndex(driveIndex(share)); }));
        EXPECT_EQ(directoryShown(), share);
        EXPECT_EQ(driveShown(), share);
        EXPECT_TRUE(listed().empty());
        EXPECT_TRUE(eventually([&] { return fileList()->accessibleDescription().contains(shown("无响应")); }));
        EXPECT_TRUE(eventually([&] { return tree()->currentIndex().data().toString().contains(shown("无响应")); }));

        // Everything else stays usable.
        ASSERT_TRUE(answers([&] { click(files, file_select_window::SelectAllButton); }));
        EXPECT_EQ(countShown(), shown("共选中 0 个文件"));
        ASSERT_TRUE(answers([&] { choosePattern(EveryPattern); }));
        ASSERT_TRUE(answers([&] { choosePattern(TextPattern); }));
        // The hung folder chosen again and again is asked once: no thread piles up behind it.
        const auto threads = [] {
            const std::filesystem::directory_iterator tasks("/proc/self/task");
            return std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks));
        };
        const auto threadsBefore = threads();
        for (int again = 0; again < 20; ++again) choosePattern(again % 2 == 0 ? EveryPattern : TextPattern);
        EXPECT_LE(threads(), threadsBefore + 1);
        // So is the hung drive chosen again and again, and a folder on it typed in again and again:
        // each later choice waits for the answer already asked for.
        for (int again = 0; again < 20; ++again) {
            ASSERT_TRUE(answers([&] {
                handlersView().directoryBox(file_select_window::DirectoryBox).setPath(share + "/deeper");
                drives()->setCurrentIndex(driveIndex(startDrive));
                drives()->setCurrentIndex(driveIndex(share));
            }));
        }
        EXPECT_EQ(directoryShown(), share);
        // Threads of the answering drive's questions may take a moment to end.
        EXPECT_TRUE(eventually([&] { return threads() <= threadsBefore + 2; })) << threads() - threadsBefore;
        EXPECT_FALSE(stopped.resumedByDeadline());

        // Its answer fills in what waited for it.
        stopped.resume();
        EXPECT_TRUE(eventually([&] { return listed() == Names{"on-share.txt"}; }));
        EXPECT_TRUE(fileList()->accessibleDescription().isEmpty());
        EXPECT_TRUE(eventually([&] { return !driveText(share).contains(shown("无响应")); }));
        EXPECT_TRUE(eventually([&] { return !tree()->currentIndex().data().toString().contains(shown("无响应")); }));

        click(files, file_select_window::SelectAllButton);
        click(files, file_select_window::OkButton);
        EXPECT_EQ(job.JobDirectory, share + "/");
        EXPECT_EQ(job.SelectedNames, Names{"on-share.txt"});

        // Now that the share answers, the link to it shows as a folder.
        settle();
        openFileSelect();
        ASSERT_TRUE(eventually([&] { return directoryShown() == folderPath; }));
        const QPersistentModelIndex again(tree()->currentIndex());
        EXPECT_TRUE(eventually([&] { return childrenOf(again) == QStringList({"nas", "photos"}); }))
            << childrenOf(again).join(",").toStdString() << " under " << again.data().toString().toStdString();
    }
};

TEST_F(VolumeBrowsing, AStoppedFuseDaemonHoldsUpNothing) {
    TempFolder backing;
    backing.writeFile("on-share.txt");
    StandInDaemon usb(backing.path(), "/media/usb");
    StoppedProcesses stopped({usb.pid()}, StoppedFor);
    browseWhileHung("/media/usb", stopped);
}

TEST_F(VolumeBrowsing, AnSshfsShareWhoseServerStoppedHoldsUpNothing) {
    const std::string whyNot = test_support::whyCannotMount(test_support::VolumeKind::Sshfs);
    if (!whyNot.empty()) GTEST_SKIP() << whyNot;
    test_support::Volume sshfs(test_support::VolumeKind::Sshfs);
    writeFileAt(sshfs.mountPoint() + "/on-share.txt");
    Mounted share(sshfs.mountPoint(), "/media/nas", "", MS_BIND);
    StoppedProcesses stopped(test_support::processTree(sshfs.serverPid()), StoppedFor);
    browseWhileHung("/media/nas", stopped);
}

TEST_F(VolumeBrowsing, LinksToAHungVolumeShowAsNotAnsweringUntilTheyAnswer) {
    TempFolder backing;
    backing.writeFile("on-share.txt");
    StandInDaemon usb(backing.path(), "/media/usb");
    folder.makeDirectory("photos");
    ASSERT_EQ(::symlink("/media/usb", folder.pathOf("nas").c_str()), 0);
    ASSERT_EQ(::symlink("/media/usb/on-share.txt", folder.pathOf("shared.txt").c_str()), 0);
    StoppedProcesses stopped({usb.pid()}, StoppedFor);
    ASSERT_TRUE(answers([&] { openFileSelect(); }));
    ASSERT_TRUE(eventually([&] { return directoryShown() == folderPath; }));
    const QPersistentModelIndex start(tree()->currentIndex());
    const QStringList unanswered{shown("nas（无响应）"), "photos", shown("shared.txt（无响应）")};
    EXPECT_TRUE(eventually([&] { return childrenOf(start) == unanswered; })) << childrenOf(start).join(",").toStdString();

    // Once the volume answers, the link to a folder stays and the link to a file goes.
    stopped.resume();
    EXPECT_TRUE(eventually([&] { return childrenOf(start) == QStringList({"nas", "photos"}); }))
        << childrenOf(start).join(",").toStdString();
}

TEST_F(VolumeBrowsing, OpensQuicklyAmongThousandsOfMountsAndListsOnlyVolumes) {
    std::vector<std::unique_ptr<Mounted>> mounts;
    for (int i = 0; i < 3000; ++i) {
        mounts.push_back(std::make_unique<Mounted>("quorvel-many", "/media/m" + std::to_string(i), "tmpfs"));
    }
    TempFolder backing;
    StandInDaemon usb(backing.path(), "/media/usb");
    // Asking each volume in turn, or reading the table once per volume, took many seconds here.
    const auto start = Clock::now();
    QWidget* files = openFileSelect();
    const auto took = Clock::now() - start;
    ASSERT_NE(files, nullptr);
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_GE(driveIndex("/"), 0);
    EXPECT_GE(driveIndex("/media/usb"), 0);
    EXPECT_LT(driveIndex("/media/m0"), 0);
    EXPECT_LT(driveIndex("/media/m2999"), 0);
}

TEST_F(VolumeBrowsing, ADriveOpensItsOwnRootWhateverItsNameHolds) {
    // "caf\xE9" is not UTF-8; its sibling is the UTF-8 of the replacement character, which a
    // text conversion of the first gives; the other sibling is the drive's text with ":".
    const std::string drive = "/media/caf\xE9";
    TempFolder backing;
    backing.writeFile("on-drive.txt");
    StandInDaemon usb(backing.path(), drive);
    for (const std::string& sibling : {std::string("/media/caf\xEF\xBF\xBD"), drive + ":"}) {
        ASSERT_EQ(::mkdir(sibling.c_str(), 0755), 0) << sibling;
        writeFileAt(sibling + "/in-sibling.txt");
    }
    QWidget* files = openFileSelect();
    settle();
    choosePattern(TextPattern);
    settle();
    ASSERT_GE(driveIndex(drive), 0);
    drives()->setCurrentIndex(driveIndex(drive));
    settle();
    EXPECT_EQ(directoryShown(), drive);
    EXPECT_EQ(driveShown(), drive);
    EXPECT_EQ(listed(), Names{"on-drive.txt"});
    click(files, file_select_window::SelectAllButton);
    click(files, file_select_window::OkButton);
    EXPECT_EQ(job.JobDirectory, drive + "/");
    EXPECT_EQ(job.SelectedNames, Names{"on-drive.txt"});
}

TEST_F(VolumeBrowsing, ADriveGoneMeanwhileIsRefusedAndTheBoxFollowsVolumesAsTheyComeAndGo) {
    folder.writeFile("here.txt");
    TempFolder backing;
    auto usb = std::make_unique<StandInDaemon>(backing.path(), "/media/usb");
    openFileSelect();
    settle();
    choosePattern(TextPattern);
    settle();
    const std::string startDrive = driveShown();
    ASSERT_GE(driveIndex("/media/usb"), 0);
    const int gone = driveIndex("/media/usb");

    // Unmounted, and its folder removed, as automounters do; chosen before the box heard of it.
    usb.reset();
    ASSERT_NE(::access("/media/usb", F_OK), 0);
    drives()->setCurrentIndex(gone);
    EXPECT_EQ(driveShown(), startDrive);
    EXPECT_EQ(directoryShown(), folderPath);
    EXPECT_EQ(listed(), Names{"here.txt"});
    EXPECT_LT(driveIndex("/media/usb"), 0);

    // A volume that comes is offered without reopening the window.
    auto card = std::make_unique<StandInDaemon>(backing.path(), "/media/card");
    EXPECT_TRUE(eventually([&] { return driveIndex("/media/card") >= 0; }));
    EXPECT_EQ(driveShown(), startDrive);

    // Unmounted while the window shows it: all of the window goes to the volume that now holds its place.
    drives()->setCurrentIndex(driveIndex("/media/card"));
    settle();
    ASSERT_EQ(directoryShown(), "/media/card");
    card.reset();
    EXPECT_TRUE(eventually([&] { return directoryShown() == "/media"; })) << directoryShown();
    EXPECT_EQ(driveShown(), "/media");
    EXPECT_LT(driveIndex("/media/card"), 0);
}

// The tree's top on /media, the folder on show on a card below it, at /media/stick: a card taken
// away, or one mounted over the folder, leaves the path leading to another folder. Box, tree and
// list go to the volume that now holds the place, so that "确定" takes what the list then shows.
TEST_F(VolumeBrowsing, AVolumeComingOrGoingAboveTheFolderOnShowMovesTheWholeWindow) {
    for (const bool cardAtFirst : {true, false}) {
        SCOPED_TRACE(cardAtFirst ? "the card unmounted" : "a card mounted over the folder");
        ASSERT_EQ(::system("rm -rf /media/start /media/stick && mkdir -p /media/start /media/stick/DCIM"), 0);
        writeFileAt("/media/stick/DCIM/covered.jpg");
        TempFolder cardTree;
        cardTree.makeDirectory("DCIM");
        cardTree.writeFile("DCIM/card.jpg");
        std::unique_ptr<Mounted> card;
        if (cardAtFirst) card = std::make_unique<Mounted>(cardTree.path(), "/media/stick", "", MS_BIND);
        test_support::WorkingDirectory there("/media/start");
        QWidget* files = openFileSelect();
        ASSERT_TRUE(eventually([&] { return directoryShown() == "/media/start"; })) << directoryShown();
        choosePattern(EveryPattern);
        clickDownTheTree({"stick", "DCIM"});
        ASSERT_TRUE(eventually([&] { return directoryShown() == "/media/stick/DCIM"; })) << directoryShown();
        ASSERT_TRUE(eventually([&] { return listed() == Names{cardAtFirst ? "card.jpg" : "covered.jpg"}; }));

        if (cardAtFirst) {
            card.reset();
        } else {
            card = std::make_unique<Mounted>(cardTree.path(), "/media/stick", "", MS_BIND);
        }
        const std::string nowHolding = cardAtFirst ? "/media" : "/media/stick";
        EXPECT_TRUE(eventually([&] { return directoryShown() == nowHolding; })) << directoryShown();
        EXPECT_EQ(driveShown(), nowHolding);
        const Names nowListed = cardAtFirst ? Names{"start", "stick"} : Names{"DCIM"};
        EXPECT_TRUE(eventually([&] { return listed() == nowListed; }));
        click(files, file_select_window::SelectAllButton);
        click(files, file_select_window::OkButton);
        EXPECT_EQ(job.JobDirectory, nowHolding + "/");
        EXPECT_EQ(job.SelectedNames, nowListed);
        card.reset();
    }
}

// A volume that stops answering after the import: numbering, the rename and Ctrl+Z wait for it
// with every window answering, say so, and end truthfully once it answers.
void VolumeBrowsing::hangAfterTheImport(const std::string& place, const std::vector<pid_t>& server) {
    const auto namesThere = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(place)) {
            if (entry.path().extension() == ".jpg") names.push_back(entry.path().filename());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    main_window::show(ui);
    QWidget* main = window(MainTitle);
    job::importSelection(job, place, {"a.jpg", "b.jpg", "c.jpg"}, platform::posix::PosixFileSystem().folderId(place));
    const auto statusShown = [&] { return control<QLabel>(main, main_window::StatusLabel)->text(); };
    const auto resultsShown = [&] {
        QStringList results;
        for (std::size_t row = 0; row < 3; ++row) results << shown(job.RenameTable.cell(row, job::ColResult).c_str());
        return results;
    };

    const struct {
        const char* action;
        std::function<void()> act;
        bool saysNotAnswering;
        std::vector<std::string> namesAfter;
        QStringList resultsAfter;
        const char* statusAfter;
    } actions[] = {
        {"numbering",
         [&] {
             click(main, main_window::AutoNumberButton);
             click(window("自动编号改名"), auto_number_dialog::OkButton);
         },
         false, {"a.jpg", "b.jpg", "c.jpg"}, {"", "", ""}, "共选择 3 个文件"},
        {"the rename", [&] { click(main, main_window::RenameButton); }, true, {"A001.jpg", "A002.jpg", "A003.jpg"},
         {shown("改名成功"), shown("改名成功"), shown("改名成功")}, "改名处理结束,请查看!"},
        {"Ctrl+Z",
         [&] {
             main->activateWindow();
             QTest::keyClick(main, Qt::Key_Z, Qt::ControlModifier);
         },
         true, {"a.jpg", "b.jpg", "c.jpg"}, {"", "", ""}, "撤销改名结束,请查看!"},
        // Esc while the walk waits to take hold of its folder: it stops before its first file.
        {"the rename, stopped with Esc",
         [&] {
             QTimer::singleShot(1200, [&] { QTest::keyClick(main, Qt::Key_Escape); });
             click(main, main_window::RenameButton);
         },
         true, {"a.jpg", "b.jpg", "c.jpg"}, {"", "", ""}, "改名处理结束,请查看!"},
    };
    for (const auto& action : actions) {
        SCOPED_TRACE(action.action);
        if (std::string(action.action) == "numbering") job.NumberingRule = {"A", "001", "1"};
        StoppedProcesses stopped(server, StoppedFor);
        // Runs only if the event loop runs while the action waits on the volume.
        bool answered = false;
        QString statusWhileWaiting;
        QTimer::singleShot(1500, [&] {
            answered = true;
            statusWhileWaiting = statusShown();
            stopped.resume();
        });
        action.act();
        EXPECT_TRUE(eventually([&] { return answered; }));
        EXPECT_FALSE(stopped.resumedByDeadline()) << "the window waited for the volume";
        if (action.saysNotAnswering) {
            EXPECT_TRUE(statusWhileWaiting.endsWith(shown("（无响应）"))) << statusWhileWaiting.toStdString();
        }
        EXPECT_EQ(namesThere(), action.namesAfter);
        EXPECT_EQ(resultsShown(), action.resultsAfter) << job.RenameTable.failureReason(0);
        EXPECT_TRUE(eventually([&] { return statusShown() == shown(action.statusAfter); })) << statusShown().toStdString();
    }
}

TEST_F(VolumeBrowsing, AStoppedFuseDaemonAfterTheImportHoldsUpNoWindow) {
    TempFolder backing;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) backing.writeFile(name);
    StandInDaemon usb(backing.path(), "/media/usb");
    hangAfterTheImport("/media/usb", {usb.pid()});
}

TEST_F(VolumeBrowsing, AnSshfsShareWhoseServerStopsAfterTheImportHoldsUpNoWindow) {
    const std::string whyNot = test_support::whyCannotMount(test_support::VolumeKind::Sshfs);
    if (!whyNot.empty()) GTEST_SKIP() << whyNot;
    test_support::Volume sshfs(test_support::VolumeKind::Sshfs);
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) writeFileAt(sshfs.mountPoint() + "/" + name);
    Mounted share(sshfs.mountPoint(), "/media/nas", "", MS_BIND);
    hangAfterTheImport("/media/nas", test_support::processTree(sshfs.serverPid()));
}

TEST_F(VolumeBrowsing, StartedOnAVolumeTheBoxWouldNotOfferBoxTreeAndListAgree) {
    // A tmpfs, as /tmp often is: not removable media, yet where the user is.
    TempFolder base;
    Mounted scratch("quorvel-scratch", base.pathOf("scratch"), "tmpfs");
    writeFileAt(scratch.mountPoint() + "/t.txt");
    test_support::WorkingDirectory there(scratch.mountPoint());
    QWidget* files = openFileSelect();
    settle();
    choosePattern(TextPattern);
    settle();
    EXPECT_EQ(directoryShown(), scratch.mountPoint());
    EXPECT_EQ(driveShown(), scratch.mountPoint());
    EXPECT_EQ(listed(), Names{"t.txt"});

    drives()->setCurrentIndex(driveIndex("/"));
    settle();
    EXPECT_EQ(directoryShown(), "/");
    EXPECT_EQ(driveShown(), "/");

    drives()->setCurrentIndex(driveIndex(scratch.mountPoint()));
    settle();
    EXPECT_EQ(directoryShown(), scratch.mountPoint());
    EXPECT_EQ(listed(), Names{"t.txt"});

    // Chosen again from the drop-down list while the tree is deeper in, the drive goes back to its root.
    ASSERT_EQ(::mkdir((scratch.mountPoint() + "/deeper").c_str(), 0755), 0);
    handlersView().directoryBox(file_select_window::DirectoryBox).setPath(scratch.mountPoint() + "/deeper");
    settle();
    ASSERT_EQ(directoryShown(), scratch.mountPoint() + "/deeper");
    drives()->showPopup();
    emit drives()->activated(drives()->currentIndex());
    drives()->hidePopup();
    settle();
    EXPECT_EQ(directoryShown(), scratch.mountPoint());
    EXPECT_EQ(listed(), Names{"t.txt"});

    click(files, file_select_window::SelectAllButton);
    click(files, file_select_window::OkButton);
    EXPECT_EQ(job.JobDirectory, scratch.mountPoint() + "/");
}

TEST_F(VolumeBrowsing, AFolderThatCannotBeReadSaysWhyInTheSystemsWords) {
    folder.makeDirectory("secret");
    folder.writeFile("secret/hidden.txt");
    ASSERT_EQ(::chmod(folder.pathOf("secret").c_str(), 0), 0);
    test_support::HeldToModes asAUser;
    if (DIR* readable = ::opendir(folder.pathOf("secret").c_str())) {
        ::closedir(readable);
        GTEST_SKIP() << "this process reads every folder";
    }
    openFileSelect();
    settle();
    choosePattern(TextPattern);
    settle();
    handlersView().directoryBox(file_select_window::DirectoryBox).setPath(folder.pathOf("secret"));
    settle();
    EXPECT_EQ(directoryShown(), folderPath + "/secret");
    EXPECT_TRUE(listed().empty());
    const QModelIndex secret = tree()->currentIndex();
    EXPECT_EQ(secret.data().toString(), shown("secret（") + QString::fromLocal8Bit(std::strerror(EACCES)) + shown("）"));
    EXPECT_TRUE(secret.data(Qt::ForegroundRole).isValid());
    ::chmod(folder.pathOf("secret").c_str(), 0700);
}

}  // namespace
}  // namespace ui
