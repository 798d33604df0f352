// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/asker.h"
#include "platform/controls.h"
#include "platform/file_system.h"

namespace browse {

enum class Filling { Done, Reading, Unanswered };

class FileListingView {
public:
    virtual ~FileListingView() = default;
    virtual void fillingChanged(Filling filling) = 0;
    // The names of the last fill, to append.
    virtual void namesCame(platform::NameList names) = 0;
};

// The file list's fills: each folder's listing is asked away from the event loop, so that a
// volume that does not answer never holds up the window. Until the names come the list says
// that they are coming, and after a while that the volume does not answer; a clear or another
// fill drops them. A folder that has not answered is asked again only once it answers.
class FileListing {
public:
    using Listing = std::function<platform::FolderContents(platform::FileSystem&)>;

    FileListing(std::shared_ptr<platform::FileSystem> fileSystem, platform::Asker& asker, FileListingView& view)
        : fileSystem_(std::move(fileSystem)), asker_(asker), view_(view) {}
    FileListing(const FileListing&) = delete;
    FileListing& operator=(const FileListing&) = delete;

    void clear();
    void fill(const platform::Text& folder, Listing listing);
    Filling filling() const { return filling_; }
    // The folder the last fill listed, once its names came; unknown before, and after a clear.
    platform::FolderId listedFolder() const { return listedFolder_; }

    // What the list says while it fills.
    static std::string_view textOf(Filling filling);

private:
    void ask(const platform::Text& folder, unsigned fill, Listing listing);
    void show(Filling filling);

    std::shared_ptr<platform::FileSystem> fileSystem_;
    platform::Asker& asker_;
    FileListingView& view_;
    unsigned fill_ = 0;  // counts clears and fills, so that a late answer knows it was dropped
    platform::Text fillingFolder_;
    platform::FolderId listedFolder_;
    Filling filling_ = Filling::Done;
    // Folders asked and not answered yet, with the fill that waits for each to answer: a volume
    // that hangs holds one question a folder, however often the folder is chosen.
    struct Asked {
        bool unanswered = false;
        std::optional<std::pair<unsigned, Listing>> next;
    };
    std::unordered_map<platform::Text, Asked> asked_;
};

}  // namespace browse
