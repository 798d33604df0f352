// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "browse/folder_browser.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/manual_asker.h"

namespace browse {
namespace {

using platform::Mount;
using platform::NameList;
using platform::Text;
using Texts = std::vector<std::string>;

// Folders and mounts that the test writes.
class FolderVolumes final : public platform::Volumes {
public:
    std::vector<Mount> table{{"/", "ext4", "/dev/sda1", 1}};
    std::map<std::string, platform::SubfolderListing> listings;
    std::set<std::string> folders{"/"};
    std::string start = "/home/user";

    std::vector<Mount> mountTable() override { return table; }
    Text homeDirectory() override { return "/home/user"; }
    Text startDirectory() override { return start; }
    bool isDirectory(const Text& path) override { return folders.contains(path); }
    bool answers(const Text&) override { return true; }
    platform::SubfolderListing subfolders(const Text& directory) override {
        const auto found = listings.find(directory);
        return found == listings.end() ? platform::SubfolderListing{} : found->second;
    }
    std::shared_ptr<platform::FileSystem> openFileSystem() override { return nullptr; }

    // The folder and the folders on the way to it, each listed in its parent.
    void makeFolder(const std::string& path) {
        for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
            const std::string folder = path.substr(0, slash);
            const std::string parent = folder.substr(0, std::max<std::size_t>(folder.rfind('/'), 1));
            if (folders.insert(folder).second) listings[parent].folders.push_back(folder.substr(folder.rfind('/') + 1));
            if (slash == std::string::npos) break;
        }
    }
};

class NoObserver final : public FolderTreeObserver {
    void rowsComing(const Folder&, std::size_t, std::size_t) override {}
    void rowsCame() override {}
    void rowsGoing(const Folder&, std::size_t, std::size_t) override {}
    void rowsGone() override {}
    void folderChanged(const Folder&) override {}
    void placeholderChanged(const Folder&) override {}
};

// Does what the tree view does: a folder made current tells the browser, as a click would.
class View final : public FolderBrowserView {
public:
    explicit View(FolderTree& tree) : tree_(tree) {}
    FolderBrowser* browser = nullptr;
    std::string volumeShown;

    void showTop(const std::string& root) override { tree_.showTop(root); }
    void clearTree() override { tree_.clear(); }
    void openFolder(const Folder&) override {}
    void showFolder(const Folder& folder) override { browser->chosen(*tree_.find(folder.path)); }
    void showVolume(const std::string& root) override { volumeShown = root; }
    void foldersCame(const Folder&) override {}

private:
    FolderTree& tree_;
};

class FolderBrowserTest : public ::testing::Test {
protected:
    FolderBrowserTest() {
        view.browser = &browser;
        volumes->makeFolder("/home/user");
        volumes->makeFolder("/media/usb/DCIM");
        volumes->makeFolder("/srv");
    }
    void mount(const std::string& at) { volumes->table.push_back({at, "vfat", "/dev/sdb1", volumes->table.size() + 1}); }

    // The subfolders the tree shows in the folder at path, or "-" where it has not made that folder.
    std::string shownIn(const std::string& path) const {
        const Folder* folder = tree.find(path);
        if (!folder) return "-";
        std::string names;
        for (const std::string_view name : folder->subfolders) names += std::string(name) + " ";
        return names + std::string(FolderTree::placeholderText(*folder));
    }

    std::shared_ptr<FolderVolumes> volumes = std::make_shared<FolderVolumes>();
    test_support::ManualAsker asker;
    NoObserver observer;
    FolderTree tree{observer};
    View view{tree};
    FolderBrowser browser{volumes, asker, tree, view};
};

TEST_F(FolderBrowserTest, ShowsTheRootUntilTheStartFolderAnswersAndTheUsersOwnChoiceOvertakesIt) {
    browser.start();
    EXPECT_EQ(browser.path(), "/");
    EXPECT_EQ(shownIn("/"), "正在读取…");
    asker.waitPastPatience();
    EXPECT_EQ(shownIn("/"), "无响应，正在等待…");
    asker.answerWaiting();  // the start folder and the root's folders
    EXPECT_EQ(shownIn("/"), "home media srv ");
    asker.answerWaiting();  // whether the start folder is a folder
    EXPECT_EQ(browser.path(), "/home/user");

    FolderBrowser late(volumes, asker, tree, view);
    view.browser = &late;
    late.start();
    late.request("/srv");
    asker.answerWaiting();
    asker.answerWaiting();
    EXPECT_EQ(late.path(), "/srv");
}

TEST_F(FolderBrowserTest, TakesDrivesAndFoldersAndRefusesTheRestKeepingToTheLastRequest) {
    mount("/media/usb");
    asker.answerAtOnce(true);
    browser.start();
    ASSERT_EQ(browser.path(), "/home/user");
    const struct {
        const char* request;
        const char* path;
        const char* volumeShown;
    } cases[] = {
        {"/media/usb:", "/media/usb", "/media/usb"},     // a drive's text names its root
        {"/media/usb/DCIM//", "/media/usb/DCIM", "/media/usb"},
        {"/srv", "/srv", "/"},
        {"srv", "/srv", "/"},                            // not a path: refused, the box goes back
        {"/srv/missing", "/srv", "/"},                   // not a folder: refused
        {"/media:", "/srv", "/"},                        // a folder, but no drive's root
    };
    for (const auto& step : cases) {
        view.volumeShown.clear();
        browser.request(step.request);
        EXPECT_EQ(browser.path(), step.path) << step.request;
        EXPECT_EQ(view.volumeShown, step.volumeShown) << step.request;
    }

    // Two requests waiting for their answers: only the last one moves the tree.
    asker.answerAtOnce(false);
    browser.request("/media/usb/DCIM");
    browser.request("/home/user");
    asker.answerWaiting();
    EXPECT_EQ(browser.path(), "/home/user");
}

// The listing of a folder that comes once a volume came or went at or above it, belongs to the
// folder that the path led to before: it never shows under the folder that the path leads to now.
TEST_F(FolderBrowserTest, AListingAskedBeforeAMountChangeNeverShowsInTheTreeAfterIt) {
    mount("/media/usb");
    asker.answerAtOnce(true);
    browser.start();
    browser.request("/media/usb");
    asker.answerAtOnce(false);
    browser.request("/media/usb/DCIM");
    asker.answerWaiting();  // is-folder: the tree goes to DCIM and asks for its folders
    ASSERT_EQ(browser.path(), "/media/usb/DCIM");
    volumes->listings["/media/usb/DCIM"].folders = NameList{"100CANON"};

    // The stick is pulled while DCIM's folders are asked: the tree goes to the volume that
    // holds the place now, and the late answer is dropped.
    volumes->table.pop_back();
    browser.mountsChanged();
    EXPECT_EQ(browser.root(), "/");
    EXPECT_EQ(browser.path(), "/");
    EXPECT_EQ(view.volumeShown, "/");
    // Where the folder of that path, the one the stick covered, is shown before the answer
    // comes, it waits for its own.
    browser.request("/media/usb/DCIM");
    asker.answerFirst("is folder:");
    ASSERT_EQ(browser.path(), "/media/usb/DCIM");
    asker.answerFirst("folders in:0:/media/usb/DCIM");
    EXPECT_EQ(shownIn("/media/usb/DCIM"), "正在读取…");
    asker.answerWaiting();
    asker.answerWaiting();
    EXPECT_EQ(shownIn("/media/usb/DCIM"), "100CANON ");

    // A mount elsewhere moves nothing.
    asker.answerAtOnce(true);
    browser.request("/home/user");
    mount("/media/card");
    browser.mountsChanged();
    EXPECT_EQ(browser.path(), "/home/user");
    // One over the folder on show moves the tree to its root.
    mount("/home");
    browser.mountsChanged();
    EXPECT_EQ(browser.root(), "/home");
    EXPECT_EQ(browser.path(), "/home");
}

TEST_F(FolderBrowserTest, AFolderThatCannotBeReadIsShownWithTheSystemsReason) {
    volumes->listings["/srv"].error = EACCES;
    asker.answerAtOnce(true);
    browser.start();
    browser.request("/srv");
    EXPECT_EQ(browser.path(), "/srv");
    EXPECT_EQ(FolderTree::markOf(*tree.find("/srv")), FolderMark::Failed);
    EXPECT_EQ(tree.find("/srv")->error, EACCES);
    EXPECT_EQ(shownIn("/srv"), "");
}

TEST_F(FolderBrowserTest, LinksShowAsNotAnsweringUntilTheySayWhetherTheyLeadToFolders) {
    volumes->listings["/srv"].maybeFolders = NameList{"nas", "readme"};
    volumes->folders.insert("/srv/nas");
    asker.answerAtOnce(true);
    browser.start();
    asker.answerAtOnce(false);
    browser.request("/srv");
    asker.answerWaiting();  // is-folder
    asker.answerWaiting();  // the folders of /srv, then its links are asked
    EXPECT_EQ(shownIn("/srv"), "");
    asker.waitPastPatience();
    EXPECT_EQ(shownIn("/srv"), "nas readme ");
    EXPECT_EQ(FolderTree::markOf(*tree.find("/srv/readme")), FolderMark::Unanswered);
    asker.answerWaiting();
    EXPECT_EQ(shownIn("/srv"), "nas ");
    EXPECT_EQ(FolderTree::markOf(*tree.find("/srv/nas")), FolderMark::None);
}

}  // namespace
}  // namespace browse
