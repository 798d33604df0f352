// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/report_table.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <algorithm>

#include "platform/qt/table_model.h"
#include "platform/qt/text_conversion.h"

namespace platform::qt {
namespace {

// Column headers drawn on the table's own ground, in the table's own text colour: styles mix
// their header colours from roles that a design fixes only in part (Adwaita-Dark painted the
// captions grey on the design's white, too faint to read).
class DesignHeader final : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        if (!rect.isValid()) return;
        QStyleOptionHeader section;
        initStyleOption(&section);
        section.rect = rect;
        section.section = logicalIndex;
        const int visual = visualIndex(logicalIndex);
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
    for (const ColumnDesign& column : columns_) narrowest = std::min(narrowest, column.width);
    horizontalHeader()->setMinimumSectionSize(narrowest);
}

void ReportTable::keyPressEvent(QKeyEvent* event) {
    // Ctrl+Tab leaves a control that keeps Tab to itself elsewhere; here it does what Tab does.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && (event->modifiers() & Qt::ControlModifier)) {
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        focusNextPrevChild(!back);
        return;
    }
    QTableView::keyPressEvent(event);
}

void ReportTable::showTable(TableSource& table) {
    QAbstractItemModel* previous = model();
    setModel(new TableModel(table, columns_, this));
    delete previous;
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
            auto* shown = dynamic_cast<TableModel*>(model());
            if (!shown) return;
            shown->showChanges();
            if (row >= static_cast<std::size_t>(shown->rowCount())) return;
            // As the current row it also stays in view when the list takes focus.
            const QModelIndex first = shown->index(static_cast<int>(row), 0);
            selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
            scrollTo(first);
        },
        Qt::QueuedConnection);
}

}  // namespace platform::qt
