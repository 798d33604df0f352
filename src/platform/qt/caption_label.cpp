// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/caption_label.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/accessibility.h"
#include "platform/qt/text_conversion.h"

namespace platform::qt {

// Shows text that can be fixed, follow a live source, act as a button or serve as a status line.
// Both setCaption and an observed source go through display, which sets the text, refits the font
// if asked, renames the label for screen readers and announces news. A left press, Space and the
// screen reader's press all end in raise_ with LeftButtonPressed. The label keeps a bare pointer
// to its source, so the source must stay alive until the label is destroyed or has been given
// another one.
CaptionLabel::CaptionLabel(QWidget* parent, EventSink raise) : QLabel(parent), raise_(std::move(raise)) {}

CaptionLabel::~CaptionLabel() {
    if (shown_) shown_->setObserver({});
}

Text CaptionLabel::caption() const { return toText(text()); }

void CaptionLabel::setCaption(const Text& text) { display(text, true); }

void CaptionLabel::display(const Text& text, bool news) {
    // Set first, because the steps below read it back through text(): one measures it, one adds it
    // to the name, one speaks it.
    setText(toDisplay(text));
    if (shrinkToFit_) fitCaption();
    nameForScreenReaders();
    if (statusLine_ && news) announce(this, this->text());
}

void CaptionLabel::actAsButton() {
    // This also switches Space on: keyPressEvent passes the key by while the policy is NoFocus.
    setFocusPolicy(Qt::StrongFocus);
    exposeAs(this, QAccessible::Button, [this] { raise_(Event::LeftButtonPressed); });
}

void CaptionLabel::actAsStatusLine() {
    statusLine_ = true;
    exposeAs(this, QAccessible::StatusBar);
}

void CaptionLabel::keyPressEvent(QKeyEvent* event) {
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
    // A one-pixel pen paints one pixel beyond the rectangle's width and height, so -3 at the right
    // and bottom leaves the same two-pixel gap as 2 at the left and top.
    painter.drawRect(contentsRect().adjusted(2, 2, -3, -3));
}

void CaptionLabel::setAccessibleTitle(const QString& title) {
    accessibleTitle_ = title;
    nameForScreenReaders();
}

void CaptionLabel::nameForScreenReaders() {
    if (accessibleTitle_.isEmpty()) return;
    setAccessibleName(text().isEmpty() ? accessibleTitle_ : accessibleTitle_ + QString::fromUtf8("：") + text());
}

void CaptionLabel::shrinkCaptionsToFit() {
    shrinkToFit_ = true;
    fitCaption();
}

void CaptionLabel::fitCaption() {
    constexpr int SmallestPixelSize = 8;
    // Measuring starts from the parent's font, not the label's own, so a caption that gets shorter
    // can grow back.
    const QFont desktop = parentWidget() ? parentWidget()->font() : QApplication::font();
    const QString shown = text();
    const QRect room = contentsRect();
    QFont font = desktop;
    for (int pixels = QFontInfo(desktop).pixelSize(); pixels > SmallestPixelSize; --pixels) {
        const QSize needed = QFontMetrics(font).size(0, shown);
        if (needed.width() <= room.width() && needed.height() <= room.height()) break;
        font.setPixelSize(pixels - 1);
    }
    // The empty font keeps following the desktop's where the caption fits as it is.
    if (font != this->font()) setFont(font == desktop ? QFont() : font);
}

void CaptionLabel::showText(TextSource& source) {
    if (shown_) shown_->setObserver({});
    shown_ = &source;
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
    // A picture label has no text, which splits into one empty line, so it is painted here by
    // QLabel too.
    if (lines.size() < 2 || metrics.lineSpacing() * lines.size() <= room.height()) {
        QLabel::paintEvent(event);
        drawFocusFrame();
        return;
    }
    // Tall CJK faces space lines wider than the designs measured their labels for: the lines
    // share the label's height instead, each with its characters in the middle of its share.
    QRect ink;
    for (const QString& shown : lines) ink |= metrics.tightBoundingRect(shown);
    const int step = room.height() / static_cast<int>(lines.size());
    int baseline = room.top() + (room.height() - step * static_cast<int>(lines.size())) / 2 +
                   (step - ink.height()) / 2 - ink.top();
    QPainter painter(this);
    drawFrame(&painter);
    painter.setPen(palette().color(foregroundRole()));
    for (const QString& shown : lines) {
        const int spare = room.width() - metrics.horizontalAdvance(shown);
        const int left = alignment() & Qt::AlignHCenter ? room.left() + spare / 2
                         : alignment() & Qt::AlignRight ? room.left() + spare
                                                        : room.left();
        painter.drawText(left, baseline, shown);
        baseline += step;
    }
    // A widget takes one active painter at a time, and drawFocusFrame opens its own.
    painter.end();
    drawFocusFrame();
}

}  // namespace platform::qt
