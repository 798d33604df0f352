// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/control_factory.h"

#include <QGroupBox>
#include <QKeySequence>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>

#include "platform/qt/caption_label.h"
#include "platform/qt/choice_box.h"
#include "platform/qt/directory_box.h"
#include "platform/qt/fonts.h"
#include "platform/qt/line_edit_box.h"
#include "platform/qt/multi_select_list_box.h"
#include "platform/qt/qt_runtime.h"
#include "platform/qt/report_table.h"
#include "platform/qt/spin_edit_box.h"
#include "platform/qt/text_conversion.h"
#include "platform/qt/volume_box.h"

namespace platform::qt {
namespace {

// Turns the rows of a window design into Qt widgets and gives them the design's look. makeControl
// picks the widget by the row's kind, fills it and ties its events and keys to the caller's sink.
// It does not call applyLook, so font, colours and border are a step of their own for the caller.
// Colours pass through completed() before they reach a palette, so a widget gets both text and
// ground from the design or neither.
QColor colourOf(const Rgb& rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

// Brightness in thousandths, which keeps the sum in whole numbers: the weights add up to 1000.
// Pure green gives 587 * 255 = 149685 and counts as light; pure red gives 76245 and counts as
// dark.
bool isLight(const Rgb& rgb) { return 299 * rgb.red + 587 * rgb.green + 114 * rgb.blue > 128 * 1000; }

// The designs chose their colours against the classic light desktop, where text is black on a
// light grey face. Where a design fixes only one of text and ground, the other is fixed as well:
// a desktop's colour scheme must never paint the two alike.
struct Colours {
    std::optional<Rgb> text;
    std::optional<Rgb> ground;
};

Colours completed(std::optional<Rgb> text, std::optional<Rgb> ground) {
    constexpr Rgb Black{0, 0, 0}, White{255, 255, 255}, ClassicFace{240, 240, 240};
    // Yellow text (255, 255, 0) weighs 225930, is light and gets a black ground; black text gets
    // the classic face. With neither colour given, both tests fail and the desktop's colours stay.
    if (text && !ground) ground = isLight(*text) ? Black : ClassicFace;
    if (ground && !text) text = isLight(*ground) ? Black : White;
    return {text, ground};
}

void applyColours(QWidget* widget, const Colours& colours) {
    QPalette palette = widget->palette();
    if (colours.text) {
        // Labels take their text colour from WindowText, edit boxes and lists from Text, so both
        // roles are set; Window and Base pair up the same way for the ground.
        palette.setColor(QPalette::WindowText, colourOf(*colours.text));
        palette.setColor(QPalette::Text, colourOf(*colours.text));
    }
    if (colours.ground) {
        palette.setColor(QPalette::Window, colourOf(*colours.ground));
        palette.setColor(QPalette::Base, colourOf(*colours.ground));
        // Raised and sunken borders are drawn in shades of the ground, not of the desktop's.
        const QPalette shades(colourOf(*colours.ground));
        for (QPalette::ColorRole edge :
             {QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow}) {
            palette.setColor(edge, shades.color(edge));
        }
        // A plain child widget lets its parent show through; without this the ground would not be
        // painted under a label.
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}

}  // namespace

void applyDesignColours(QWidget* widget, std::optional<Rgb> text, std::optional<Rgb> ground) {
    applyColours(widget, completed(text, ground));
}

void applyLook(QWidget* widget, const ControlDesign& design) {
    if (design.font) widget->setFont(fontOf(*design.font));
    applyColours(widget, completed(design.textColour, design.background));
    // Only labels take a border from the design; for other widgets the field has no effect.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        switch (design.border) {
            case Border::None: label->setFrameStyle(QFrame::NoFrame); break;
            case Border::Raised:
                label->setFrameStyle(QFrame::Panel | QFrame::Raised);
                label->setLineWidth(2);
                break;
            case Border::Sunken:
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                label->setLineWidth(1);
                break;
        }
    }
}

namespace {

// Keys that press a control, anywhere in its window.
void bindKeys(const std::vector<Key>& keys, QWidget* control, const std::function<void()>& press) {
    for (Key key : keys) {
        // Enter stands for two Qt keys, the main one and the keypad's. Any other Key value ends up
        // as Escape, so a new one needs a branch here.
        const QList<QKeySequence> sequences = key == Key::Enter ? QList<QKeySequence>{Qt::Key_Return, Qt::Key_Enter}
                                                                : QList<QKeySequence>{Qt::Key_Escape};
        for (const QKeySequence& sequence : sequences) {
            // The window is looked up now, so the control must already sit in its final window. As
            // the context of the connection, the control takes the connection with it when it is
            // deleted.
            auto* shortcut = new QShortcut(sequence, control->window());
            QObject::connect(shortcut, &QShortcut::activated, control, press);
        }
    }
}

QPixmap pictureNamed(const Text& name, QSize size) {
    QPixmap picture(QStringLiteral(":/quorvel/") + toDisplay(name) + QStringLiteral(".png"));
    // The picture keeps its proportions inside the size: 100 by 50 pixels in a 40 by 40 label
    // becomes 40 by 20.
    return picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

// The container becomes the widget's Qt parent and so owns it; the caller must not delete it a
// second time.
QWidget* makeControl(const ControlDesign& design, QWidget* container, const EventSink& raise, const QtRuntime& runtime) {
    switch (design.kind) {
        case ControlKind::Label:
        case ControlKind::PictureLabel: {
            auto* label = new CaptionLabel(container, raise);
            label->setAlignment(design.alignment == Alignment::Centre ? Qt::AlignCenter
                                                                      : Qt::AlignLeft | Qt::AlignVCenter);
            if (design.kind == ControlKind::PictureLabel) {
                // For a picture the caption is the name of a resource, not text to show.
                label->setPixmap(pictureNamed(design.caption, QSize(design.width, design.height)));
                label->setAlignment(Qt::AlignCenter);
            } else {
                label->setCaption(design.caption);
            }
            bindKeys(design.pressedByKeys, label, [raise] { raise(Event::LeftButtonPressed); });
            return label;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(toDisplay(design.caption), container);
            // In a dialog an auto-default button answers Enter while it has focus; with that off,
            // Enter presses a button only where bindKeys ties it.
            button->setAutoDefault(false);
            QObject::connect(button, &QPushButton::clicked, [raise] { raise(Event::Clicked); });
            // click() emits clicked, so a key takes the same path as the mouse, and a disabled
            // button ignores it.
            bindKeys(design.pressedByKeys, button, [button] { button->click(); });
            return button;
        }
        case ControlKind::EditBox: {
            if (design.spin) {
                auto* spin = new SpinEditBox(container);
                spin->setRange(design.spin->lowest, design.spin->highest);
                spin->setContent(design.caption);
                return spin;
            }
            auto* edit = new LineEditBox(container);
            // Zero or less means that the design sets no limit, and the edit box keeps its own.
            if (design.maxLength > 0) edit->setMaxLength(design.maxLength);
            edit->setContent(design.caption);
            return edit;
        }
        case ControlKind::ComboBox: {
            auto* combo = new ChoiceBox(container, raise);
            for (const Text& item : design.items) combo->addItem(item);
            // QComboBox makes the first item added to an empty box current by itself, so this has
            // to follow the loop.
            combo->setCurrentIndex(-1);  // the window's own handlers choose the first selection
            return combo;
        }
        case ControlKind::ListBox: return new MultiSelectListBox(container, raise, runtime.listingFileSystem());
        case ControlKind::DriveBox: return new VolumeBox(container, raise, runtime.volumes());
        case ControlKind::DirectoryBox: return new DirectoryTreeBox(container, raise, runtime.volumes());
        case ControlKind::ReportList: return new ReportTable(container, design.columns);
        case ControlKind::GroupBox: return new QGroupBox(toDisplay(design.caption), container);
    }
    // Reached only by a value that matches no case, as each case returns its widget.
    return nullptr;
}

}  // namespace platform::qt
