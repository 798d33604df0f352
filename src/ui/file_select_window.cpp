// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "ui/file_select_window.h"

#include "job/directory_scan.h"
#include "job/number_text.h"
#include "job/selection_import.h"
#include "ui/job_actions.h"

namespace ui::file_select_window {
namespace {

using platform::Alignment;
using platform::Border;
using platform::ControlKind;
using platform::Event;
using platform::Window;

// Lets the user pick files from one folder and hands the picked names to the job. The drive box
// sets the directory box's path; a change of directory or of pattern empties the file list and
// reads it again with the chosen pattern. Each change of selection updates the count label. OK
// passes the folder and the selected names to the job, Cancel clears the job's selected names, and
// both close the window. The controls themselves hold the state until then, so handlers read them
// afresh instead of keeping copies.
Text selectedCountText(std::size_t count) {
    return "共选中 " + job::intToText(static_cast<std::int64_t>(count)) + " 个文件";
}

// Appends the colon to the drive's text, so "c" becomes "c:". The file list is not touched here:
// refilling it is bound to the directory box's own DirectoryChanged event.
void chooseDrive(Window& window) {
    window.directoryBox(DirectoryBox).setPath(window.driveBox(DriveBox).drive() + ":");
}

// The count is given to the label, which screen readers say, only when it changes: moving
// through the list changes the selection, not the count.
void showCount(Window& window, std::size_t count) {
    platform::Label& label = window.label(SelectedCountLabel);
    const Text text = selectedCountText(count);
    if (label.caption() != text) label.setCaption(text);
}

// Asks the list for its count instead of keeping a running total, so ranges and deselections need
// no special handling.
void showSelectedCount(Window& window) { showCount(window, window.listBox(FileList).selectedCount()); }

void selectAll(Window& window) {
    platform::ListBox& files = window.listBox(FileList);
    // Once everything is selected the count equals the number of items, so it can be shown
    // beforehand. A SelectionChanged that follows then finds the same text and leaves the label
    // alone.
    showCount(window, files.itemCount());
    files.selectAll();
}

void addPattern(Window& window) {
    // This handler only extends the choices. The file list is read with the new pattern once that
    // pattern is the combo box's current selection and a refill runs.
    window.comboBox(PatternBox).addItem(window.editBox(CustomPatternBox).content());
}

void importChosenFiles(Ui& ui, Window& window) {
    const Text directory = window.directoryBox(DirectoryBox).path();
    const platform::ListBox& files = window.listBox(FileList);
    // The directory is what the directory box shows now, while listedFolder comes from the list
    // that holds the names, so the job receives both.
    job::importSelection(ui.job, directory, files.selectedItems(), files.listedFolder());
    window.close();
}

// Drops the names held by the job, not just the selection in this window.
void cancel(Ui& ui, Window& window) {
    job::clearSelectedNames(ui.job);
    window.close();
}

}  // namespace

const platform::WindowDesign& design() {
    // No placement is given, so the default AtDesign applies: the window opens at 50, 50, moved
    // only as far as the screen or its parent's kept areas require. The count label has no caption
    // and stays blank until a count is first shown.
    static const platform::WindowDesign window{
        .title = "选择改名文件",
        .left = 50,
        .top = 50,
        .width = 515,
        .height = 463,
        .controls = {
            {.name = Text(DriveBox), .kind = ControlKind::DriveBox, .left = 8, .top = 7, .width = 172, .height = 31,
             .accessibleName = "驱动器"},
            {.name = Text(DirectoryBox), .kind = ControlKind::DirectoryBox, .left = 8, .top = 29, .width = 172,
             .height = 323, .accessibleName = "目录"},
            {.name = Text(FileList), .kind = ControlKind::ListBox, .left = 186, .top = 7, .width = 316, .height = 346,
             .accessibleName = "文件列表"},
            {.name = Text(SelectedCountLabel), .kind = ControlKind::Label, .left = 186, .top = 355, .width = 316,
             .height = 18, .textColour = platform::Rgb{0, 0, 0}, .alignment = Alignment::Centre,
             .border = Border::Sunken, .statusLine = true},
            {.name = Text(PatternBox), .kind = ControlKind::ComboBox, .left = 16, .top = 360, .width = 167,
             .height = 20, .items = {"*.bmp", "*.jpg", "*.tif", "*.gif", "*.png", "*.ico", "*.psd", "*.txt", "*.*"},
             .accessibleName = "文件类型"},
            {.name = Text(CustomPatternLabel), .kind = ControlKind::Label, .left = 17, .top = 382, .width = 154,
             .height = 16, .caption = "自定义 文件类型"},
            {.name = Text(CustomPatternBox), .kind = ControlKind::EditBox, .left = 16, .top = 399, .width = 96,
             .height = 21, .caption = "*.*", .labelledBy = Text(CustomPatternLabel)},
            {.name = Text(AddPatternButton), .kind = ControlKind::Button, .left = 116, .top = 400, .width = 67,
             .height = 21, .caption = "增加"},
            {.name = Text(SelectAllButton), .kind = ControlKind::Button, .left = 209, .top = 382, .width = 80,
             .height = 28, .caption = "全选"},
            {.name = Text(OkButton), .kind = ControlKind::Button, .left = 309, .top = 382, .width = 80, .height = 28,
             .caption = "确定", .pressedByKeys = {platform::Key::Enter}},
            {.name = Text(CancelButton), .kind = ControlKind::Button, .left = 409, .top = 381, .width = 80,
             .height = 28, .caption = "取消", .pressedByKeys = {platform::Key::Escape}},
        },
    };
    return window;
}

void refillFileList(Ui&, Window& window) {
    platform::ListBox& files = window.listBox(FileList);
    // Emptied before anything is read, so names from the previous folder or pattern cannot be
    // picked meanwhile, and the list stays empty when no directory is shown.
    files.clear();
    const platform::ComboBox& patterns = window.comboBox(PatternBox);
    const Text pattern = patterns.itemText(patterns.currentSelection());
    const Text directory = window.directoryBox(DirectoryBox).path();
    // No directory shown: the pattern alone would list the root's entries.
    if (directory.empty()) return;
    // The reading may wait on the volume, so the function holds its own copies of directory and
    // pattern, uses the file system it is given and touches no control.
    files.fillFrom(directory, [directory, pattern](platform::FileSystem& fileSystem) {
        platform::FolderContents contents;
        // One scan yields both parts of the answer: it fills names with the entries for the
        // pattern and returns the folder they belong to.
        contents.folder = job::scanDirectory(fileSystem, directory, pattern, contents.names);
        return contents;
    });
}

platform::Window& show(Ui& ui) {
    // Shared by three bindings: a changed directory, a double click in the directory box and a
    // newly selected pattern.
    auto refill = [&ui](Window& window) { refillFileList(ui, window); };
    std::vector<platform::HandlerBinding> handlers{
        {Text(), Event::Created,
         [&ui](Window& window) {
             showJobActionsAvailability(ui, window, JobActions);
             // Selects the first pattern, "*.bmp", as refillFileList takes its pattern from the
             // current selection.
             window.comboBox(PatternBox).select(0);
         }},
        {Text(DriveBox), Event::DriveChanged, chooseDrive},
        {Text(DirectoryBox), Event::DirectoryChanged, refill},
        {Text(DirectoryBox), Event::DoubleClicked, refill},
        {Text(PatternBox), Event::SelectionChanged, refill},
        {Text(FileList), Event::SelectionChanged, showSelectedCount},
        {Text(SelectAllButton), Event::Clicked, selectAll},
        {Text(AddPatternButton), Event::Clicked, addPattern},
        {Text(OkButton), Event::Clicked, [&ui](Window& window) { importChosenFiles(ui, window); }},
        {Text(CancelButton), Event::Clicked, [&ui](Window& window) { cancel(ui, window); }},
    };
    return ui.runtime.show(design(), ui.mainWindow, std::move(handlers));
}

}  // namespace ui::file_select_window
