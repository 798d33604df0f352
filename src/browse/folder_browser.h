// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "browse/folder_tree.h"
#include "platform/asker.h"
#include "platform/volumes.h"

namespace browse {

// What the view of a FolderBrowser does for it.
class FolderBrowserView {
public:
    virtual ~FolderBrowserView() = default;
    // The tree shows this volume anew from its root, or nothing.
    virtual void showTop(const std::string& root) = 0;
    virtual void clearTree() = 0;
    // Opens the folder's row, on the way down to the folder on show.
    virtual void openFolder(const Folder& folder) = 0;
    // Makes the folder the current one; the view tells chosen() of it.
    virtual void showFolder(const Folder& folder) = 0;
    // The drive box shows the volume at this root.
    virtual void showVolume(const std::string& root) = 0;
    // Subfolders came in under the folder, perhaps above the current one.
    virtual void foldersCame(const Folder& folder) = 0;
};

// Which folder the tree shows, on which volume, and the reading of its folders: every question
// goes to the volumes through the asker, so that a volume that does not answer holds up
// nothing, and an answer that comes after the place changed is not taken for the new place's.
class FolderBrowser {
public:
    FolderBrowser(std::shared_ptr<platform::Volumes> volumes, platform::Asker& asker, FolderTree& tree,
                  FolderBrowserView& view);
    FolderBrowser(const FolderBrowser&) = delete;
    FolderBrowser& operator=(const FolderBrowser&) = delete;

    // Goes to the folder the program was started from; the root until it answers.
    void start();
    const std::string& root() const { return root_; }
    // The folder on show; empty before one is.
    const std::string& path() const { return path_; }

    // A folder's path; or a drive's text followed by ":", which names that drive's root. A path
    // that is not a folder is refused, and the drive box goes back to the volume on show.
    void request(const std::string& path);
    // The user made this folder the current one: gives whether the folder on show changed.
    bool chosen(Folder& folder);
    // Reads the folder's subfolders, the first time only.
    void read(Folder* folder);
    // A volume came or went somewhere: where it did at or above the folder on show, or the tree's
    // own volume went, the folder's path may lead to another folder now, and box, tree and list
    // go to the root of the volume that now holds its place, read afresh.
    void mountsChanged();

private:
    void moveTo(const std::string& target, const std::vector<platform::Mount>& mounts);
    void refuse();
    void showListing(Folder& folder, platform::SubfolderListing listing);
    // The folder of the tree an answer was asked for, unless the tree was shown anew since.
    Folder* stillShown(unsigned generation, const std::string& path) const;
    // What a question about the path asks: a question asked before a volume came or went may
    // be about another folder of that path, and its answer is not shared with later askers.
    std::string asked(const std::string& path) const;

    std::shared_ptr<platform::Volumes> volumes_;
    platform::Asker& asker_;
    FolderTree& tree_;
    FolderBrowserView& view_;
    std::string root_;
    std::string path_;
    std::vector<platform::Mount> mounts_;  // the table under which the folder on show was read
    unsigned move_ = 0;  // counts moves, so that a late answer knows it was overtaken
    unsigned startMove_ = 0;
    unsigned mountChanges_ = 0;
};

}  // namespace browse
