// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/file_system.h"
#include "platform/models.h"
#include "platform/name_list.h"
#include "platform/text.h"

namespace platform {

class Label {
public:
    virtual ~Label() = default;
    virtual Text caption() const = 0;
    virtual void setCaption(const Text& text) = 0;
    // Keeps showing the source's text, every change at once.
    virtual void showText(TextSource& source) = 0;
};

class EditBox {
public:
    virtual ~EditBox() = default;
    virtual Text content() const = 0;
    virtual void setContent(const Text& text) = 0;
};

// Indexes count from 0; -1 stands for "no current selection".
class ComboBox {
public:
    virtual ~ComboBox() = default;
    virtual void addItem(const Text& text) = 0;
    virtual std::size_t itemCount() const = 0;
    virtual Text itemText(int index) const = 0;  // empty text outside the items
    virtual int currentSelection() const = 0;
    virtual void select(int index) = 0;
};

// The names a listing found, and the folder it found them in.
struct FolderContents {
    NameList names;
    FolderId folder;
};

class ListBox {
public:
    virtual ~ListBox() = default;
    virtual void clear() = 0;
    virtual void addItem(const Text& text) = 0;
    virtual void addItems(NameList texts) = 0;
    // Appends the texts that the listing of the folder gives, asked away from the event loop so
    // that a volume that does not answer never holds up the window. Until they come the list
    // shows that they are still coming in; a clear or another fill drops them. A folder that has
    // not answered is asked again only once it answers.
    virtual void fillFrom(const Text& folder, std::function<FolderContents(FileSystem&)> listing) = 0;
    // The folder the last fill listed, once its names are shown; unknown before, and after a clear.
    virtual FolderId listedFolder() const = 0;
    virtual std::size_t itemCount() const = 0;
    virtual Text itemText(std::size_t index) const = 0;  // the exact bytes that were added
    virtual std::size_t selectedCount() const = 0;
    virtual NameList selectedItems() const = 0;  // in the list's order
    // Adds one item to the selection, as a user's click would.
    virtual void select(std::size_t index) = 0;
    // Adds every item in one change, so that listeners run once and not once per item.
    virtual void selectAll() = 0;
};

class DriveBox {
public:
    virtual ~DriveBox() = default;
    // The drive's text: with ":" appended it names the drive's root for a directory box.
    virtual Text drive() const = 0;
};

class DirectoryBox {
public:
    virtual ~DirectoryBox() = default;
    virtual Text path() const = 0;
    // A drive's text followed by ":" moves the box to that drive's root.
    virtual void setPath(const Text& path) = 0;
};

class ReportList {
public:
    virtual ~ReportList() = default;
    // Keeps showing the table's rows, every change at once.
    virtual void showTable(TableSource& table) = 0;
    // Makes the row the current one and scrolls it into view, if the list shows it.
    virtual void scrollToRow(std::size_t row) = 0;
};

}  // namespace platform
