// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/controls.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

#include <algorithm>

#include "platform/qt/accessibility.h"
#include "platform/qt/name_display.h"
#include "platform/qt/table_model.h"
#include "platform/qt/text_conversion.h"
#include "platform/volume_texts.h"

namespace platform::qt {

// Implements the label, edit boxes, combo box, multi-select list and report table on top of Qt
// widgets. Label, list and combo box tell the window what happened through the sink they were
// built with. The list can be filled from a folder by a question whose answer may come late; each
// fill has a number, and an answer is shown only if its number is still the current one. The table
// shows a TableSource through a TableModel, which each showTable replaces.
CaptionLabel::CaptionLabel(QWidget* parent, EventSink raise) : QLabel(parent), raise_(std::move(raise)) {}

CaptionLabel::~CaptionLabel() {
    // The observer holds a bare pointer to this label, so it must be taken off before the label
    // goes.
    if (shown_) shown_->setObserver({});
}

Text CaptionLabel::caption() const { return toText(text()); }

void CaptionLabel::setCaption(const Text& text) { display(text, true); }

void CaptionLabel::display(const Text& text, bool news) {
    setText(toDisplay(text));
    if (shrinkToFit_) fitCaption();
    nameForScreenReaders();
    if (statusLine_ && news) announce(this, this->text());
}

void CaptionLabel::actAsButton() {
    setFocusPolicy(Qt::StrongFocus);
    exposeAs(this, QAccessible::Button, [this] { raise_(Event::LeftButtonPressed); });
}

void CaptionLabel::actAsStatusLine() {
    statusLine_ = true;
    exposeAs(this, QAccessible::StatusBar);
}

void CaptionLabel::keyPressEvent(QKeyEvent* event) {
    // Repeats of a held key go on to QLabel, so holding Space down raises one event and not a
    // stream of them.
    if (focusPolicy() != Qt::NoFocus && event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        raise_(Event::LeftButtonPressed);
        return;
    }
    QLabel::keyPressEvent(event);
}

void CaptionLabel::drawFocusFrame() {
    if (!hasFocus()) return;
    // Drawn in the label's own text colour: the desktop's highlight may be any colour on a
    // ground the design fixed.
    QPainter painter(this);
    painter.setPen(QPen(palette().color(foregroundRole()), 1, Qt::DotLine));
    painter.drawRect(contentsRect().adjusted(2, 2, -3, -3));
}

void CaptionLabel::setAccessibleTitle(const QString& title) {
    accessibleTitle_ = title;
    nameForScreenReaders();
}

void CaptionLabel::nameForScreenReaders() {
    if (accessibleTitle_.isEmpty()) return;
    // With the title "Folder" and the caption "Music" the name is "Folder：Music"; without a
    // caption it is the title alone.
    setAccessibleName(text().isEmpty() ? accessibleTitle_ : accessibleTitle_ + QString::fromUtf8("：") + text());
}

void CaptionLabel::shrinkCaptionsToFit() {
    shrinkToFit_ = true;
    fitCaption();
}

void CaptionLabel::fitCaption() {
    constexpr int SmallestPixelSize = 8;
    const QFont desktop = parentWidget() ? parentWidget()->font() : QApplication::font();
    const QString shown = text();
    const QRect room = contentsRect();
    QFont font = desktop;
    // Each round measures the current font and, if it is too big, takes one pixel off. With a
    // 15-pixel desktop font and a caption that fits at 13, the rounds at 15 and 14 fail and the
    // one at 13 stops. If 9 fails too, 8 is used without measuring, even if the caption is still
    // cut off.
    for (int pixels = QFontInfo(desktop).pixelSize(); pixels > SmallestPixelSize; --pixels) {
        const QSize needed = QFontMetrics(font).size(0, shown);
        if (needed.width() <= room.width() && needed.height() <= room.height()) break;
        font.setPixelSize(pixels - 1);
    }
    // The empty font keeps following the desktop's where the caption fits as it is.
    if (font != this->font()) setFont(font == desktop ? QFont() : font);
}

void CaptionLabel::showText(TextSource& source) {
    // The old source lets go first, or its later changes would go on calling into this label.
    if (shown_) shown_->setObserver({});
    shown_ = &source;
    // The text that is there from the start is not news, so a status line does not speak it.
    display(source.text(), false);
    source.setObserver([this] { display(shown_->text(), shown_->changeIsNews()); });
}

void CaptionLabel::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) raise_(Event::LeftButtonPressed);
}

void CaptionLabel::paintEvent(QPaintEvent* event) {
    const QStringList lines = text().split(QLatin1Char('\n'));
    const QRect room = contentsRect();
    const QFontMetrics metrics = fontMetrics();
    if (lines.size() < 2 || metrics.lineSpacing() * lines.size() <= room.height()) {
        QLabel::paintEvent(event);
        drawFocusFrame();
        return;
    }
    // Tall CJK faces space lines wider than the designs measured their labels for: the lines
    // share the label's height instead, each with its characters in the middle of its share.
    QRect ink;
    // The rectangles are measured from the baseline, so ink.top() is negative for characters that
    // rise above it. One union for all lines keeps the baselines evenly spaced.
    for (const QString& shown : lines) ink |= metrics.tightBoundingRect(shown);
    const int step = room.height() / static_cast<int>(lines.size());
    // A room 32 high with three lines gives a step of 10 and 2 pixels left over, 1 of them above.
    // With ink 8 high and a top of -7, the first baseline lies at 1 + 1 + 7 = 9 below the room's
    // top, the next at 19 and 29.
    int baseline = room.top() + (room.height() - step * static_cast<int>(lines.size())) / 2 +
                   (step - ink.height()) / 2 - ink.top();
    QPainter painter(this);
    drawFrame(&painter);
    painter.setPen(palette().color(foregroundRole()));
    for (const QString& shown : lines) {
        // Negative where a line is wider than the label; centred, it then runs over equally on
        // both sides.
        const int spare = room.width() - metrics.horizontalAdvance(shown);
        const int left = alignment() & Qt::AlignHCenter ? room.left() + spare / 2
                         : alignment() & Qt::AlignRight ? room.left() + spare
                                                        : room.left();
        painter.drawText(left, baseline, shown);
        baseline += step;
    }
    painter.end();
    drawFocusFrame();
}

Text LineEditBox::content() const { return toText(text()); }
void LineEditBox::setContent(const Text& text) { setText(toDisplay(text)); }

Text SpinEditBox::content() const { return toText(text()); }
// Written into the inner line edit and not through a number, so content that is no number, such as
// an empty text, can be put in as well.
void SpinEditBox::setContent(const Text& text) { lineEdit()->setText(toDisplay(text)); }

ChoiceBox::ChoiceBox(QWidget* parent, EventSink raise) : QComboBox(parent) {
    connect(this, &QComboBox::currentIndexChanged, this, [raise = std::move(raise)](int) { raise(Event::SelectionChanged); });
}

void ChoiceBox::addItem(const Text& text) { QComboBox::addItem(toDisplay(text)); }
std::size_t ChoiceBox::itemCount() const { return static_cast<std::size_t>(count()); }
Text ChoiceBox::itemText(int index) const { return toText(QComboBox::itemText(index)); }
int ChoiceBox::currentSelection() const { return currentIndex(); }
void ChoiceBox::select(int index) { setCurrentIndex(index); }

MultiSelectListBox::MultiSelectListBox(QWidget* parent, EventSink raise, std::shared_ptr<FileSystem> fileSystem)
    : QListView(parent), model_(this), fileSystem_(std::move(fileSystem)) {
    setModel(&model_);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Items of one height are laid out in one quick pass; in batches, a million of them would
    // take ten thousand passes of the event loop.
    setUniformItemSizes(true);
    setLayoutMode(QListView::SinglePass);
    // Scrolled by items, the bar's range is worked out from a copy of every item's place, at
    // each layout; by pixels it is the height of the items. A wheel step is still three items.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [raise = std::move(raise)] { raise(Event::SelectionChanged); });
}

void MultiSelectListBox::clear() {
    // Makes the answer to any open question out of date. The question itself runs on, and its
    // folder stays in asked_ until the answer comes.
    ++fill_;
    listedFolder_ = {};
    showFilling(Filling::Done);
    model_.clear();
}

// At most one question is open for each folder. A folder chosen again while it is still being read
// is not asked twice: the new listing waits in its entry, replacing one that waited there before.
// The names are added to what the list holds, so a caller that wants only the new ones calls
// clear() first.
void MultiSelectListBox::fillFrom(const Text& folder, std::function<FolderContents(FileSystem&)> listing) {
    ++fill_;
    fillingFolder_ = folder;
    listedFolder_ = {};
    if (const auto waiting = asked_.find(folder); waiting != asked_.end()) {
        waiting->second.next.emplace(fill_, std::move(listing));
        showFilling(waiting->second.unanswered ? Filling::Unanswered : Filling::Reading);
        return;
    }
    ask(folder, fill_, std::move(listing));
    // Not answered at once.
    if (asked_.contains(folder)) showFilling(Filling::Reading);
}

void MultiSelectListBox::ask(const Text& folder, unsigned fill, std::function<FolderContents(FileSystem&)> listing) {
    // Entered before the question is put, because the answer takes the entry out again.
    asked_.emplace(folder, Asked{});
    // The work holds its own share of the file system, which therefore lives as long as the
    // question, even if the list is gone.
    calls_.ask<FolderContents>(
        {}, [fileSystem = fileSystem_, listing = std::move(listing)] { return listing(*fileSystem); }, Patience,
        [this, fill, folder](FolderContents contents) {
            // Taken out before anything else, so that ask() can enter the same folder afresh.
            auto next = asked_.extract(folder);
            // Chosen again meanwhile: asked once more, now that the folder answers.
            if (next && next.mapped().next) {
                auto [laterFill, laterListing] = std::move(*next.mapped().next);
                // Say fill 5 asks for A, 6 for B and 7 for A again. When 5 is answered, the
                // waiting 7 is current and A is asked anew with the later listing. Had a fill 8
                // followed, 7 would be dropped here and 5 just below.
                if (laterFill == fill_) {
                    ask(folder, laterFill, std::move(laterListing));
                    return;
                }
            }
            if (fill != fill_) return;
            showFilling(Filling::Done);
            listedFolder_ = contents.folder;
            addItems(std::move(contents.names));
        },
        [this, folder] {
            const auto waiting = asked_.find(folder);
            if (waiting == asked_.end()) return;
            // Marked even if another folder is on show by now: coming back to this one then says
            // at once that it does not answer.
            waiting->second.unanswered = true;
            if (fillingFolder_ == folder && filling_ == Filling::Reading) showFilling(Filling::Unanswered);
        });
}

void MultiSelectListBox::showFilling(Filling filling) {
    if (filling == filling_) return;
    filling_ = filling;
    const std::string_view said = filling == Filling::Reading      ? platform::Reading
                                  : filling == Filling::Unanswered ? platform::ListStillReading
                                                                   : std::string_view();
    // One string serves both eye and ear: paintEvent draws this description over the list. For
    // Done it is empty.
    setAccessibleDescription(toDisplay(said));
    viewport()->update();
}

void MultiSelectListBox::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    if (filling_ == Filling::Done) return;
    // A scroll area shows its items on the viewport, so the message has to be painted there and
    // not on the list itself.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(viewport()->rect().adjusted(4, 4, -4, -4), Qt::AlignTop | Qt::AlignHCenter | Qt::TextWordWrap,
                     accessibleDescription());
}
void MultiSelectListBox::addItem(const Text& text) { model_.append({text}); }
void MultiSelectListBox::addItems(NameList texts) { model_.append(std::move(texts)); }
std::size_t MultiSelectListBox::itemCount() const { return model_.texts().size(); }

Text MultiSelectListBox::itemText(std::size_t index) const {
    return index < model_.texts().size() ? Text(model_.texts()[index]) : Text();
}

// Ranges may overlap after repeated selections; marks make every item count once.
std::vector<bool> MultiSelectListBox::selectionMarks() const {
    std::vector<bool> selected(itemCount(), false);
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        // With the ranges 2 to 5 and 4 to 7, rows 2 to 7 are marked: six items, where adding up
        // the lengths would give eight.
        for (int row = range.top(); row <= range.bottom(); ++row) selected[static_cast<std::size_t>(row)] = true;
    }
    return selected;
}

std::size_t MultiSelectListBox::selectedCount() const {
    const std::vector<bool> selected = selectionMarks();
    return static_cast<std::size_t>(std::count(selected.begin(), selected.end(), true));
}

NameList MultiSelectListBox::selectedItems() const {
    const std::vector<bool> selected = selectionMarks();
    const NameList& texts = model_.texts();
    NameList items;
    // Walking the rows gives the items in the list's order, whatever order they were selected in.
    for (std::size_t row = 0; row < selected.size(); ++row) {
        if (selected[row]) items.push_back(texts[row]);
    }
    return items;
}

void MultiSelectListBox::select(std::size_t index) {
    if (index >= itemCount()) return;
    // Select adds to what is selected already; an index past the end has been ignored above.
    selectionModel()->select(model_.index(static_cast<int>(index)), QItemSelectionModel::Select);
}

void MultiSelectListBox::selectAll() {
    // Without items the last row below would be -1, which is no valid index.
    if (itemCount() == 0) return;
    const QItemSelection all(model_.index(0), model_.index(static_cast<int>(itemCount()) - 1));
    selectionModel()->select(all, QItemSelectionModel::Select);
}

namespace {

// Column headers drawn on the table's own ground, in the table's own text colour: styles mix
// their header colours from roles that a design fixes only in part (Adwaita-Dark painted the
// captions grey on the design's white, too faint to read).
class DesignHeader final : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    // The style draws only the section's ground and edges, from a palette in which the table's two
    // colours fill the roles for ground and text. The caption is drawn here, so that no style can
    // choose another colour for it.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        if (!rect.isValid()) return;
        QStyleOptionHeader section;
        initStyleOption(&section);
        section.rect = rect;
        section.section = logicalIndex;
        const int visual = visualIndex(logicalIndex);
        // The single section is tested first, as it is both the first and the last. The place on
        // screen decides, not the logical index, since sections can be moved.
        section.position = count() == 1            ? QStyleOptionHeader::OnlyOneSection
                           : visual == 0            ? QStyleOptionHeader::Beginning
                           : visual == count() - 1 ? QStyleOptionHeader::End
                                                    : QStyleOptionHeader::Middle;
        const QColor ground = palette().color(QPalette::Base), ink = palette().color(QPalette::Text);
        for (QPalette::ColorRole role : {QPalette::Button, QPalette::Window, QPalette::Base}) {
            section.palette.setColor(role, ground);
        }
        for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text}) {
            section.palette.setColor(role, ink);
        }
        style()->drawControl(QStyle::CE_HeaderSection, &section, painter, this);
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, &section, this);
        const QRect room = rect.adjusted(margin, 0, -margin, 0);
        const QString caption = model()->headerData(logicalIndex, orientation()).toString();
        // The same painter goes on to the other sections, so the pen must not stay changed.
        painter->save();
        painter->setPen(ink);
        painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                          fontMetrics().elidedText(caption, Qt::ElideRight, room.width()));
        painter->restore();
    }
};

}  // namespace

ReportTable::ReportTable(QWidget* parent, std::vector<ColumnDesign> columns)
    : QTableView(parent), columns_(std::move(columns)) {
    setHorizontalHeader(new DesignHeader(Qt::Horizontal, this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the window's buttons; the arrow keys move between cells.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setShowGrid(false);
    // The header's own minimum follows the font, and CJK faces are wide: the designs' widths win.
    int narrowest = horizontalHeader()->minimumSectionSize();
    // Sections cannot be made narrower than the header's minimum. With a minimum of 40 and columns
    // of 30 and 80 it drops to 30; if all columns are wider, it stays.
    for (const ColumnDesign& column : columns_) narrowest = std::min(narrowest, column.width);
    horizontalHeader()->setMinimumSectionSize(narrowest);
}

void ReportTable::keyPressEvent(QKeyEvent* event) {
    // Ctrl+Tab leaves a control that keeps Tab to itself elsewhere; here it does what Tab does.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && (event->modifiers() & Qt::ControlModifier)) {
        // Shift with Tab may arrive as Backtab or as Tab with the modifier; both mean backwards.
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        focusNextPrevChild(!back);
        return;
    }
    QTableView::keyPressEvent(event);
}

void ReportTable::showTable(TableSource& table) {
    QAbstractItemModel* previous = model();
    setModel(new TableModel(table, columns_, this));
    // A view does not own its model, so the old one is deleted here, and only after the view has
    // let go of it. On the first call there is none, and deleting null does nothing.
    delete previous;
    // The header has sections only once a model with columns is set, so the widths go in after it,
    // anew for each table.
    for (std::size_t column = 0; column < columns_.size(); ++column) {
        horizontalHeader()->resizeSection(static_cast<int>(column), columns_[column].width);
    }
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void ReportTable::scrollToRow(std::size_t row) {
    // Once the rows are shown and laid out: a view scrolls only as far as its laid-out rows reach.
    QMetaObject::invokeMethod(
        this,
        [this, row] {
            // Looked up when the queued call runs, because another table may have been shown
            // since. If the view is destroyed first, Qt drops the call.
            auto* shown = dynamic_cast<TableModel*>(model());
            if (!shown) return;
            // Comes before the range test, so that the row is checked against the count as it
            // stands afterwards.
            shown->showChanges();
            if (row >= static_cast<std::size_t>(shown->rowCount())) return;
            // As the current row it also stays in view when the list takes focus.
            const QModelIndex first = shown->index(static_cast<int>(row), 0);
            // NoUpdate moves the current row and leaves the selection as it is.
            selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
            scrollTo(first);
        },
        Qt::QueuedConnection);
}

}  // namespace platform::qt
