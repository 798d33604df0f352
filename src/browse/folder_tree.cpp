// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "browse/folder_tree.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "platform/mount.h"
#include "platform/names/name_order.h"
#include "platform/volume_texts.h"

namespace browse {
namespace {

using platform::NameList;

// Keeps each folder's children in two parallel lists: subfolders has the names in natural order,
// and opened has, at the same index, the Folder made for a name, or null until one is needed.
// startReading, stillReading and read take a folder from Unread through Reading, and perhaps
// Unanswered, to Read or Failed. Names can come from a listing, from links or from the way down to
// a folder, so add merges them with those already there. insert and remove change both lists
// between the observer's calls before and after, so that rows and data agree.
constexpr char Separator = '/';

std::string joined(const std::string& directory, std::string_view name) {
    std::string path = directory;
    if (path.empty() || path.back() != Separator) path += Separator;
    path += name;
    return path;
}

// Gives the place after any names equal in natural order: beside "Docs" at 0, a new "docs" goes to
// 1. The names must already be in that order for the binary search.
std::size_t placeAmong(const NameList& names, std::string_view name) {
    return static_cast<std::size_t>(
        std::upper_bound(names.begin(), names.end(), name, [](std::string_view l, std::string_view r) {
            return platform::naturalLess(l, r);
        }) -
        names.begin());
}

}  // namespace

// Replacing top_ destroys the whole old tree, and pointers to its folders with it. The raised
// generation tells a late answer that the same path now belongs to another tree.
void FolderTree::showTop(std::string root) {
    ++generation_;
    top_ = std::make_unique<Folder>();
    top_->path = std::move(root);
}

// Makes the Folder the first time its row is asked for; openedAt only looks. Where the first
// subfolder is at row 1, row 3 is index 2. The row must exist, as the index is not checked.
Folder* FolderTree::folderAt(Folder& parent, std::size_t row) {
    if (isPlaceholder(parent, row)) return nullptr;
    const std::size_t index = row - firstSubfolderRow(parent);
    std::unique_ptr<Folder>& folder = parent.opened[index];
    if (!folder) {
        folder = std::make_unique<Folder>();
        folder->parent = &parent;
        folder->index = index;
        folder->path = joined(parent.path, parent.subfolders[index]);
    }
    return folder.get();
}

const Folder* FolderTree::openedAt(const Folder& parent, std::size_t row) {
    if (isPlaceholder(parent, row)) return nullptr;
    return parent.opened[row - firstSubfolderRow(parent)].get();
}

FolderMark FolderTree::markOf(const Folder& folder) {
    if (folder.state == FolderState::Failed) return FolderMark::Failed;
    if (folder.state == FolderState::Unanswered) return FolderMark::Unanswered;
    // A link's mark gives way once its own subfolders have been read, since it has then answered.
    if (folder.linkUnanswered && folder.state != FolderState::Read) return FolderMark::Unanswered;
    return FolderMark::None;
}

std::string_view FolderTree::placeholderText(const Folder& folder) {
    switch (folder.state) {
        case FolderState::Reading: return platform::Reading;
        case FolderState::Unanswered: return platform::FolderStillReading;
        default: return "";
    }
}

bool FolderTree::startReading(Folder& folder) {
    // A folder leaves Unread once and nothing here sets it back, so a failed folder is not read
    // again until the tree is made anew.
    if (folder.state != FolderState::Unread) return false;
    folder.state = FolderState::Reading;
    observer_.placeholderChanged(folder);
    return true;
}

void FolderTree::stillReading(Folder& folder) {
    if (folder.state != FolderState::Reading) return;
    folder.state = FolderState::Unanswered;
    observer_.folderChanged(folder);
    observer_.placeholderChanged(folder);
}

void FolderTree::read(Folder& folder, int error, NameList subfolders) {
    const FolderState state = error == 0 ? FolderState::Read : FolderState::Failed;
    if (hasPlaceholder(folder)) {
        observer_.rowsGoing(folder, 0, 0);
        // Set between the two calls because the placeholder row depends on the state: the observer
        // is told of the row while it still exists, and that it is gone once it is.
        folder.state = state;
        observer_.rowsGone();
    }
    folder.state = state;
    folder.error = error;
    observer_.folderChanged(folder);
    // After a failure, subfolders made earlier on the way to a deeper folder stay in the tree.
    if (error == 0) add(folder, std::move(subfolders));
}

void FolderTree::linksUnanswered(Folder& folder, const NameList& maybe) {
    add(folder, maybe);
    const std::unordered_set<std::string_view> links(maybe.begin(), maybe.end());
    const std::size_t first = firstSubfolderRow(folder);
    for (std::size_t index = 0; index < folder.subfolders.size(); ++index) {
        if (!links.contains(folder.subfolders[index])) continue;
        // folderAt makes the Folder where there is none yet, as the mark is kept on it. Links that
        // were already in the tree before add are marked too.
        Folder& link = *folderAt(folder, first + index);
        link.linkUnanswered = true;
        observer_.folderChanged(link);
    }
}

void FolderTree::linksAnswered(Folder& folder, const NameList& folders) {
    // Links shown before they answered stay where they lead to a folder, and go where they do not.
    const std::unordered_set<std::string_view> leadToFolders(folders.begin(), folders.end());
    // Goes from the last to the first, so that a removal shifts only entries already visited.
    for (std::size_t index = folder.subfolders.size(); index-- > 0;) {
        Folder* link = folder.opened[index].get();
        if (!link || !link->linkUnanswered) continue;
        link->linkUnanswered = false;
        if (leadToFolders.contains(folder.subfolders[index])) {
            observer_.folderChanged(*link);
        } else {
            remove(folder, index, 1);
        }
    }
    // Links that kept their rows are skipped by add. This brings in the ones not shown yet, as
    // when the answer came before any link was marked.
    add(folder, folders);
}

std::size_t FolderTree::indexOf(const Folder& folder, std::string_view name, bool& found) {
    const NameList& names = folder.subfolders;
    // Names in natural order may differ and still be equal in it (case): look at each.
    std::size_t index = static_cast<std::size_t>(
        std::lower_bound(names.begin(), names.end(), name,
                         [](std::string_view l, std::string_view r) { return platform::naturalLess(l, r); }) -
        names.begin());
    // Among "Docs", "docs" and "pics", a search for "docs" starts at 0 and finds 1; "DOCS" runs
    // past both equal names and gives 2, not found, which is where it would be inserted.
    for (; index < names.size() && !platform::naturalLess(name, names[index]); ++index) {
        if (names[index] == name) {
            found = true;
            return index;
        }
    }
    found = false;
    return index;
}

Folder& FolderTree::subfolder(Folder& folder, std::string_view name) {
    bool found = false;
    const std::size_t index = indexOf(folder, name, found);
    if (!found) insert(folder, index, NameList{name});
    return *folderAt(folder, firstSubfolderRow(folder) + index);
}

Folder* FolderTree::find(std::string_view path) const {
    Folder* folder = top_.get();
    if (!folder || !platform::isAtOrBelow(path, folder->path)) return nullptr;
    std::size_t at = folder->path.size();
    while (folder && at < path.size()) {
        while (at < path.size() && path[at] == Separator) ++at;
        const std::size_t end = std::min(path.find(Separator, at), path.size());
        // Only separators were left: for "/a/" under "/", at reaches 3, the end, and the folder
        // "/a" is the result.
        if (end == at) break;
        bool found = false;
        const std::size_t index = indexOf(*folder, path.substr(at, end - at), found);
        // A name in the list whose Folder was never made gives null as well; find creates nothing.
        folder = found ? folder->opened[index].get() : nullptr;
        at = end;
    }
    return folder;
}

void FolderTree::add(Folder& folder, NameList names) {
    if (folder.subfolders.empty()) {
        if (names.empty()) return;
        const std::size_t first = firstSubfolderRow(folder);
        observer_.rowsComing(folder, first, first + names.size() - 1);
        // Taken over in the order given, so a listing must come in natural order: indexOf and
        // placeAmong search these names by halves.
        folder.subfolders = std::move(names);
        folder.opened.resize(folder.subfolders.size());
        observer_.rowsCame();
        return;
    }
    // Folders made before the listing came (the way to a folder) stay where they are: the new
    // ones go around them, in runs, each run inserted at once.
    const NameList& existing = folder.subfolders;
    const std::unordered_set<std::string_view> known(existing.begin(), existing.end());
    struct Run {
        std::size_t at;
        NameList names;
    };
    std::vector<Run> runs;
    for (const std::string_view name : names) {
        if (known.contains(name)) continue;
        const std::size_t at = placeAmong(existing, name);
        // Names for the same gap must follow one another to share a run. With b and d there, the
        // names a, b, c, e, f give a at 0, c at 1, and e and f together at 2.
        if (runs.empty() || runs.back().at != at) runs.push_back({at, {}});
        runs.back().names.push_back(name);
    }
    // From the last, so that each run's place still holds.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) insert(folder, run->at, run->names);
}

void FolderTree::insert(Folder& folder, std::size_t at, const NameList& names) {
    const std::size_t count = names.size();
    const std::size_t first = firstSubfolderRow(folder) + at;
    // names must not be empty, or the last row would come before the first; add makes a run only
    // when it has a name for it.
    observer_.rowsComing(folder, first, first + count - 1);
    NameList& existing = folder.subfolders;
    NameList spliced;
    spliced.reserve(existing.size() + count, existing.byteCount() + names.byteCount());
    for (std::size_t index = 0; index < at; ++index) spliced.push_back(existing[index]);
    spliced.append(names);
    for (std::size_t index = at; index < existing.size(); ++index) spliced.push_back(existing[index]);
    existing = std::move(spliced);
    std::vector<std::unique_ptr<Folder>>& opened = folder.opened;
    opened.resize(opened.size() + count);
    const auto from = opened.begin() + static_cast<std::ptrdiff_t>(at);
    // Opens a gap of null entries for the new names. With 3 entries, at 1 and count 2, the list
    // grows to 5 and entries 1 and 2 move to 3 and 4; moving from the back keeps the overlapping
    // ranges intact. The Folders themselves stay put, so pointers to them hold.
    std::move_backward(from, opened.end() - static_cast<std::ptrdiff_t>(count), opened.end());
    for (std::size_t index = at + count; index < folder.opened.size(); ++index) {
        if (folder.opened[index]) folder.opened[index]->index = index;
    }
    observer_.rowsCame();
}

void FolderTree::remove(Folder& folder, std::size_t at, std::size_t count) {
    const std::size_t first = firstSubfolderRow(folder) + at;
    observer_.rowsGoing(folder, first, first + count - 1);
    NameList& existing = folder.subfolders;
    NameList kept;
    kept.reserve(existing.size() - count, existing.byteCount());
    for (std::size_t index = 0; index < existing.size(); ++index) {
        if (index < at || index >= at + count) kept.push_back(existing[index]);
    }
    existing = std::move(kept);
    const auto begin = folder.opened.begin() + static_cast<std::ptrdiff_t>(at);
    // Destroys the removed Folders and everything below them, so pointers to those must not be
    // used afterwards.
    folder.opened.erase(begin, begin + static_cast<std::ptrdiff_t>(count));
    // Each Folder stores its own index, which must follow the shift: after one is removed at 2,
    // the one that was 3 becomes 2.
    for (std::size_t index = at; index < folder.opened.size(); ++index) {
        if (folder.opened[index]) folder.opened[index]->index = index;
    }
    observer_.rowsGone();
}

}  // namespace browse
