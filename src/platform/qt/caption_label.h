// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#pragma once

#include <QLabel>
#include <QString>

#include "platform/controls.h"
#include "platform/qt/event_sink.h"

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

}  // namespace platform::qt
