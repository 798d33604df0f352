// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/name_list.h"

namespace browse {

enum class FolderState { Unread, Reading, Unanswered, Read, Failed };

// One folder that the tree has had to look at. Folders that are only listed stay names in their
// parent's list, so that a folder of 200,000 subfolders costs little more than their names.
struct Folder {
    Folder* parent = nullptr;
    std::size_t index = 0;  // among its parent's subfolders
    std::string path;
    FolderState state = FolderState::Unread;
    int error = 0;  // the system's reason, once Failed
    bool linkUnanswered = false;  // a link whose target has not yet said whether it is a folder
    platform::NameList subfolders;  // in natural order
    std::vector<std::unique_ptr<Folder>> opened;  // beside subfolders, each made when first needed
};

// What a folder's row says after its name.
enum class FolderMark { None, Unanswered, Failed };

// Told of each change to the rows that the tree shows, before and after it, as a view's model must be.
class FolderTreeObserver {
public:
    virtual ~FolderTreeObserver() = default;
    virtual void rowsComing(const Folder& parent, std::size_t first, std::size_t last) = 0;
    virtual void rowsCame() = 0;
    virtual void rowsGoing(const Folder& parent, std::size_t first, std::size_t last) = 0;
    virtual void rowsGone() = 0;
    virtual void folderChanged(const Folder& folder) = 0;
    virtual void placeholderChanged(const Folder& folder) = 0;
};

// The folders of one volume as the tree shows them, from its top down. A folder not yet read
// shows one row before its subfolders, the placeholder, which says how its reading goes.
class FolderTree {
public:
    explicit FolderTree(FolderTreeObserver& observer) : observer_(observer) {}
    FolderTree(const FolderTree&) = delete;
    FolderTree& operator=(const FolderTree&) = delete;

    // Not told to the observer: everything shown changes.
    void showTop(std::string root);
    void clear() {
        top_.reset();
        ++generation_;
    }
    Folder* top() const { return top_.get(); }
    // Counts the trees shown, so that an answer about a folder of an earlier one is not taken
    // for one about this one's folder of the same path.
    unsigned generation() const { return generation_; }
    // The folder at this path, where the tree has made it.
    Folder* find(std::string_view path) const;

    static bool hasPlaceholder(const Folder& folder) {
        return folder.state != FolderState::Read && folder.state != FolderState::Failed;
    }
    static std::size_t firstSubfolderRow(const Folder& folder) { return hasPlaceholder(folder) ? 1 : 0; }
    static std::size_t rowCount(const Folder& folder) { return firstSubfolderRow(folder) + folder.subfolders.size(); }
    static std::size_t rowOf(const Folder& folder) {
        return folder.parent ? firstSubfolderRow(*folder.parent) + folder.index : 0;
    }
    static bool isPlaceholder(const Folder& parent, std::size_t row) { return row < firstSubfolderRow(parent); }
    // The folder at a row under `parent`, made now if it was only a name; none for the placeholder.
    Folder* folderAt(Folder& parent, std::size_t row);
    // The same, but only if it was made before.
    static const Folder* openedAt(const Folder& parent, std::size_t row);
    static std::string_view nameAt(const Folder& parent, std::size_t row) {
        return parent.subfolders[row - firstSubfolderRow(parent)];
    }
    static FolderMark markOf(const Folder& folder);
    // UTF-8.
    static std::string_view placeholderText(const Folder& folder);

    // Gives whether the folder is to be read now: only the first time.
    bool startReading(Folder& folder);
    // Reading for a while without an answer.
    void stillReading(Folder& folder);
    // Its subfolders, in natural order, or the reason they cannot be read.
    void read(Folder& folder, int error, platform::NameList subfolders);
    // Links (and entries of unknown kind) that may be folders, in natural order, shown as not
    // answering until linksAnswered says which are folders.
    void linksUnanswered(Folder& folder, const platform::NameList& maybe);
    void linksAnswered(Folder& folder, const platform::NameList& folders);
    // The subfolder of this name: listed or not (made since, or not readable), shown all the same.
    Folder& subfolder(Folder& folder, std::string_view name);

private:
    // Names not yet listed go in among those that are, in natural order.
    void add(Folder& folder, platform::NameList names);
    void insert(Folder& folder, std::size_t at, const platform::NameList& names);
    void remove(Folder& folder, std::size_t at, std::size_t count);

    // The index of the subfolder of this name, or where it would go: after the names equal to it
    // in natural order.
    static std::size_t indexOf(const Folder& folder, std::string_view name, bool& found);

    FolderTreeObserver& observer_;
    std::unique_ptr<Folder> top_;
    unsigned generation_ = 0;
};

}  // namespace browse
