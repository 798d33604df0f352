// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "browse/folder_browser.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <utility>

#include "platform/mount.h"

namespace browse {
namespace {

using platform::NameList;
using platform::SubfolderListing;

// Moves the tree to a folder and reads folders as they open. A request becomes a question to the
// volumes, and a good answer leads to moveTo, which walks down from the volume's root, opens each
// folder on the way and has the view show the last one; chosen then records its path and reads it.
// Answers are checked as they arrive: moves against move_, listings against the tree's generation
// and path. showListing puts in the certain folders first and asks about links separately.
constexpr char Separator = '/';
constexpr std::chrono::milliseconds NoWait{0};

std::string joined(const std::string& directory, std::string_view name) {
    std::string path = directory;
    if (path.empty() || path.back() != Separator) path += Separator;
    path += name;
    return path;
}

// "/a/b/" and "/a/b" are one directory; the root stays "/".
std::string withoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == Separator) path.pop_back();
    return path;
}

}  // namespace

FolderBrowser::FolderBrowser(std::shared_ptr<platform::Volumes> volumes, platform::Asker& asker, FolderTree& tree,
                             FolderBrowserView& view)
    : volumes_(std::move(volumes)), asker_(asker), tree_(tree), view_(view) {}

void FolderBrowser::start() {
    // The start folder's volume may not answer: the tree shows the root until it does.
    const bool atOnce = asker_.ask<std::string>(
        "start folder", [volumes = volumes_] { return volumes->startDirectory(); }, platform::Patience,
        [this](const std::string& start) {
            if (move_ == startMove_) request(start);
        });
    if (atOnce) return;
    moveTo("/", volumes_->mountTable());
    // Taken after moveTo, since the view reports the root through chosen, which raises move_;
    // taken earlier, the start folder's answer would look overtaken and be dropped.
    startMove_ = move_;
}

void FolderBrowser::request(const std::string& requested) {
    const unsigned move = ++move_;
    // "/media/usb:" goes to "/media/usb" if a volume is mounted there. Otherwise the whole text is
    // tried as a path, colon included, since a folder's name may end in one.
    if (!requested.empty() && requested.back() == ':') {
        const std::string drive = withoutTrailingSeparators(requested.substr(0, requested.size() - 1));
        const std::vector<platform::Mount> mounts = volumes_->mountTable();
        if (platform::isMountPoint(mounts, drive)) {
            moveTo(drive, mounts);
            return;
        }
    }
    const std::string target = withoutTrailingSeparators(requested);
    if (target.empty() || target.front() != Separator) {
        refuse();
        return;
    }
    asker_.ask<bool>(
        "is folder:" + asked(target), [volumes = volumes_, target] { return volumes->isDirectory(target); },
        platform::Patience, [this, move, target](bool isDirectory) {
            if (move != move_) return;
            isDirectory ? moveTo(target, volumes_->mountTable()) : refuse();
        });
}

void FolderBrowser::refuse() {
    if (!root_.empty()) view_.showVolume(root_);
}

std::string FolderBrowser::asked(const std::string& path) const { return std::to_string(mountChanges_) + ':' + path; }

void FolderBrowser::mountsChanged() {
    ++mountChanges_;
    std::vector<platform::Mount> mounts = volumes_->mountTable();
    // path_ is empty between showing a new root and the choice of a folder in it; the root stands
    // in for it.
    const std::string shown = path_.empty() ? root_ : path_;
    const bool moved = !root_.empty() && (!platform::isMountPoint(mounts, root_) ||
                                          platform::mountsChangedAt(mounts_, mounts, shown));
    // Kept even when nothing moved, so that the next change is compared with the latest table.
    mounts_ = mounts;
    if (!moved) return;
    view_.clearTree();
    moveTo(platform::mountPointHolding(mounts, shown), mounts);
}

void FolderBrowser::moveTo(const std::string& target, const std::vector<platform::Mount>& mounts) {
    mounts_ = mounts;
    const std::string root = platform::mountPointHolding(mounts, target);
    // An emptied tree needs a new top even under the same root: the walk below starts from top(),
    // which showTop must have set by the time it returns.
    if (root != root_ || !tree_.top()) {
        root_ = root;
        // Otherwise chosen would take a folder of the same path in the new tree for the one on
        // show, and not read it.
        path_.clear();
        view_.showTop(root);
    }
    Folder* folder = tree_.top();
    std::size_t at = root.size();
    while (at < target.size()) {
        while (at < target.size() && target[at] == Separator) ++at;
        // With root "/mnt" and target "/mnt/a//b", at goes from 4 to 5 and end is 6, giving "a";
        // then at is 8, and the failed find is cut to the size, 9, giving "b".
        const std::size_t end = std::min(target.find(Separator, at), target.size());
        if (end > at) {
            read(folder);
            view_.openFolder(*folder);
            // The listing asked for above may still be on its way; subfolder puts the name in
            // without it, so the walk does not wait.
            folder = &tree_.subfolder(*folder, std::string_view(target).substr(at, end - at));
        }
        at = end;
    }
    view_.showVolume(root);
    view_.showFolder(*folder);
}

bool FolderBrowser::chosen(Folder& folder) {
    // Returns before move_ is raised, so a request still waiting for its answer stays valid;
    // choosing a different folder overtakes it.
    if (folder.path == path_) return false;
    ++move_;
    path_ = folder.path;
    // Read now, so that a folder that cannot be read says so as it opens.
    read(&folder);
    return true;
}

// Questions carry a path and a generation, not a Folder pointer, since the folder may be destroyed
// before the answer comes.
Folder* FolderBrowser::stillShown(unsigned generation, const std::string& path) const {
    return generation == tree_.generation() ? tree_.find(path) : nullptr;
}

void FolderBrowser::read(Folder* folder) {
    if (!folder || !tree_.startReading(*folder)) return;
    const std::string directory = folder->path;
    const unsigned generation = tree_.generation();
    asker_.ask<SubfolderListing>(
        "folders in:" + asked(directory), [volumes = volumes_, directory] { return volumes->subfolders(directory); }, NoWait,
        [this, generation, directory](SubfolderListing listing) {
            if (Folder* read = stillShown(generation, directory)) showListing(*read, std::move(listing));
        },
        [this, generation, directory] {
            if (Folder* waiting = stillShown(generation, directory)) tree_.stillReading(*waiting);
        });
}

void FolderBrowser::showListing(Folder& folder, SubfolderListing listing) {
    tree_.read(folder, listing.error, std::move(listing.folders));
    view_.foldersCame(folder);
    if (listing.error != 0 || listing.maybeFolders.empty()) return;
    // Each link may lead to another volume, which may not answer: the folders that answer come
    // in without them, and links still unanswered after a while show as not answering.
    const std::string directory = folder.path;
    const unsigned generation = tree_.generation();
    asker_.ask<NameList>(
        "linked folders in:" + asked(directory),
        [volumes = volumes_, directory, maybe = listing.maybeFolders] {
            NameList folders;
            for (const std::string_view name : maybe) {
                // One link that hangs holds back the answer for all of them, which is why the
                // unanswered case below marks the whole of maybe.
                if (volumes->isDirectory(joined(directory, name))) folders.push_back(name);
            }
            return folders;
        },
        NoWait,
        [this, generation, directory](const NameList& folders) {
            if (Folder* read = stillShown(generation, directory)) {
                tree_.linksAnswered(*read, folders);
                view_.foldersCame(*read);
            }
        },
        [this, generation, directory, maybe = listing.maybeFolders] {
            if (Folder* read = stillShown(generation, directory)) {
                tree_.linksUnanswered(*read, maybe);
                view_.foldersCame(*read);
            }
        });
}

}  // namespace browse
