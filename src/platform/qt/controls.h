// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSpinBox>
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/controls.h"
#include "platform/qt/background_call.h"
#include "platform/qt/event_sink.h"
#include "platform/qt/text_list_model.h"

namespace platform::qt {

class CaptionLabel final : public QLabel, public Label {
public:
    CaptionLabel(QWidget* parent, EventSink raise);
    ~CaptionLabel() override;

    Text caption() const override;
    void setCaption(const Text& text) override;
    void showText(TextSource& source) override;

    // From now on a caption that the desktop's font would cut off is drawn smaller, now and
    // whenever it changes: the designs measure their labels for a 12-pixel font.
    void shrinkCaptionsToFit();

    // Screen readers call the label by this name, followed by its caption while it has one, so
    // that every change of the caption reaches them as a change of the name.
    void setAccessibleTitle(const QString& title);

    // A label that a press acts on: it takes focus, Space presses it, and screen readers meet it
    // as a button they can press.
    void actAsButton();
    // Screen readers meet the label as a status bar and say each caption it is given, and each
    // change of the text it shows that is news.
    void actAsStatusLine();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void display(const Text& text, bool news);
    void fitCaption();
    void drawFocusFrame();

    void nameForScreenReaders();

    EventSink raise_;
    TextSource* shown_ = nullptr;
    bool shrinkToFit_ = false;
    bool statusLine_ = false;
    QString accessibleTitle_;
};

class LineEditBox final : public QLineEdit, public EditBox {
public:
    using QLineEdit::QLineEdit;
    Text content() const override;
    void setContent(const Text& text) override;
};

class SpinEditBox final : public QSpinBox, public EditBox {
public:
    using QSpinBox::QSpinBox;
    Text content() const override;
    void setContent(const Text& text) override;
};

class ChoiceBox final : public QComboBox, public ComboBox {
public:
    ChoiceBox(QWidget* parent, EventSink raise);

    void addItem(const Text& text) override;
    std::size_t itemCount() const override;
    Text itemText(int index) const override;
    int currentSelection() const override;
    void select(int index) override;
};

class MultiSelectListBox final : public QListView, public ListBox {
public:
    MultiSelectListBox(QWidget* parent, EventSink raise, std::shared_ptr<FileSystem> fileSystem);

    void clear() override;
    void addItem(const Text& text) override;
    void addItems(NameList texts) override;
    void fillFrom(const Text& folder, std::function<FolderContents(FileSystem&)> listing) override;
    FolderId listedFolder() const override { return listedFolder_; }
    std::size_t itemCount() const override;
    Text itemText(std::size_t index) const override;
    std::size_t selectedCount() const override;
    NameList selectedItems() const override;
    void select(std::size_t index) override;
    void selectAll() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Filling { Done, Reading, Unanswered };
    void showFilling(Filling filling);
    void ask(const Text& folder, unsigned fill, std::function<FolderContents(FileSystem&)> listing);
    std::vector<bool> selectionMarks() const;

    TextListModel model_;
    std::shared_ptr<FileSystem> fileSystem_;
    unsigned fill_ = 0;  // counts clears and fills, so that a late answer knows it was dropped
    FolderId listedFolder_;
    Filling filling_ = Filling::Done;
    // Folders asked and not answered yet, with the fill that waits for each to answer: a volume
    // that hangs holds one thread a folder, however often the folder is chosen.
    struct Asked {
        bool unanswered = false;
        std::optional<std::pair<unsigned, std::function<FolderContents(FileSystem&)>>> next;
    };
    std::unordered_map<Text, Asked> asked_;
    Text fillingFolder_;
    BackgroundCalls calls_{this};
};

class ReportTable final : public QTableView, public ReportList {
public:
    ReportTable(QWidget* parent, std::vector<ColumnDesign> columns);
    void showTable(TableSource& table) override;
    void scrollToRow(std::size_t row) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<ColumnDesign> columns_;
};

}  // namespace platform::qt
