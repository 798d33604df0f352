// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/qt_window.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "platform/qt/accessibility.h"
#include "platform/qt/caption_label.h"
#include "platform/qt/control_factory.h"
#include "platform/qt/directory_box.h"
#include "platform/qt/qt_runtime.h"
#include "platform/qt/text_conversion.h"
#include "platform/qt/volume_box.h"
#include "platform/window_placement.h"

namespace platform::qt {
namespace {

// The designs give outer sizes of windows with a 4-pixel frame and a 23-pixel caption.
constexpr int FrameWidth = 4;
constexpr int CaptionHeight = 23;
// A combo box's design height is that of its dropped-down list; its box is one text line high.
constexpr int ComboBoxHeight = 22;

// On Wayland the compositor chooses where windows open; a client cannot move them.
bool compositorPlacesWindows() { return QGuiApplication::platformName().startsWith(QStringLiteral("wayland")); }

// Runs `then` once, when the window is first shown on the screen.
class FirstExposure final : public QObject {
public:
    FirstExposure(QWindow* window, std::function<void()> then) : QObject(window), then_(std::move(then)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            deleteLater();
            then_();
        }
        return false;
    }

private:
    std::function<void()> then_;
};

void whenFirstExposed(QWindow* window, std::function<void()> then) { new FirstExposure(window, std::move(then)); }

ScreenArea areaOf(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

// A window whose platform window can be made before it is shown. winId() would make it too, but
// it marks the window native, and Qt then makes every control of its parent a native window as
// well: on Wayland a sub-surface each, whose repaints the compositor never sees.
class WindowWidget final : public QWidget {
public:
    using QWidget::QWidget;
    void createPlatformWindow() { create(); }
};

bool opensOverItsParent(const WindowDesign& design) { return design.placement == Placement::CentredOverParent; }

}  // namespace

QtWindow::QtWindow(QtRuntime& runtime, const WindowDesign& design, QWidget* parentWidget,
                   std::vector<HandlerBinding> handlers)
    : runtime_(runtime), design_(design), handlers_(std::move(handlers)) {
    // A window shown under another is its transient (WM_TRANSIENT_FOR on X11): window managers
    // keep it above that window. It keeps the title-bar buttons of a main window.
    const Qt::WindowFlags kind = parentWidget ? Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                    Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint
                                              : Qt::Window;
    auto* window = new WindowWidget(parentWidget, kind);
    widget_ = window;
    widget_->setAttribute(Qt::WA_DeleteOnClose);
    destroyedConnection_ = QObject::connect(widget_, &QObject::destroyed, [this] {
        widgetGone_ = true;
        runtime_.forget(*this);
    });
    build();
    if (parentWidget && !opensOverItsParent(design_) && compositorPlacesWindows()) {
        // Such a compositor keeps a window shown under another above it, and many centre it over
        // that window: right for a dialog, but a window with a place of its own, as tall as its
        // opener, would hide the opener's buttons for as long as it is open. It is a window of
        // its own there, which a click on the opener sends behind the opener.
        window->createPlatformWindow();
        widget_->windowHandle()->setTransientParent(nullptr);
    }
    if (parentWidget && !compositorPlacesWindows()) {
        // An X11 window manager frames a window only as it shows it, and may frame it thicker
        // than the window it is shown under, by which its place was reckoned.
        window->createPlatformWindow();
        whenFirstExposed(widget_->windowHandle(), [this] { placeOnceFramed(); });
    }
    exposeAs(widget_, parentWidget ? QAccessible::Dialog : QAccessible::Window);
    ready_ = true;
}

QtWindow::~QtWindow() {
    QObject::disconnect(destroyedConnection_);
    if (!widgetGone_) delete widget_.data();
}

void QtWindow::build() {
    widget_->setWindowTitle(toDisplay(design_.title));
    widget_->setFixedSize(design_.width - 2 * FrameWidth, design_.height - CaptionHeight - 2 * FrameWidth);
    widget_->move(openingPosition());
    applyDesignColours(widget_, std::nullopt, design_.background);

    for (const ControlDesign& design : design_.controls) {
        QWidget* container = design.parent.empty() ? widget_.data() : control(design.parent);
        const Text name = design.name;
        QWidget* built = makeControl(design, container, [this, name](Event event) { raise(name, event); }, runtime_);
        built->setObjectName(toDisplay(design.name));
        const bool isCombo = design.kind == ControlKind::ComboBox || design.kind == ControlKind::DriveBox;
        built->setGeometry(design.left, design.top, design.width,
                           isCombo ? std::min(design.height, ComboBoxHeight) : design.height);
        applyLook(built, design);
        if (design.kind == ControlKind::Label) {
            auto* label = static_cast<CaptionLabel*>(built);
            if (!design.font) label->shrinkCaptionsToFit();
            if (design.statusLine) label->actAsStatusLine();
            if (isPressed(name)) label->actAsButton();
        }
    }
    for (const ControlDesign& design : design_.controls) nameForScreenReaders(design);
    bindWindowKeys();
    showVolumesOfTreesInDriveBoxes();
}

void QtWindow::showVolumesOfTreesInDriveBoxes() {
    VolumeBox* drives = nullptr;
    for (const ControlDesign& design : design_.controls) {
        if (auto* box = dynamic_cast<VolumeBox*>(control(design.name))) drives = box;
    }
    for (const ControlDesign& design : design_.controls) {
        if (auto* tree = dynamic_cast<DirectoryTreeBox*>(control(design.name))) tree->showVolumesIn(drives);
    }
}

void QtWindow::bindWindowKeys() {
    const std::pair<Event, QKeySequence> keys[] = {{Event::EscapePressed, QKeySequence(Qt::Key_Escape)},
                                                    {Event::UndoPressed, QKeySequence(QKeySequence::Undo)}};
    for (const auto& [event, sequence] : keys) {
        const bool bound = std::any_of(handlers_.begin(), handlers_.end(), [event](const HandlerBinding& binding) {
            return binding.control.empty() && binding.event == event;
        });
        if (!bound) continue;
        auto* shortcut = new QShortcut(sequence, widget_);
        QObject::connect(shortcut, &QShortcut::activated, widget_, [this, event] { raise({}, event); });
    }
}

void QtWindow::nameForScreenReaders(const ControlDesign& design) {
    QWidget* named = control(design.name);
    if (!design.labelledBy.empty()) {
        auto* label = qobject_cast<QLabel*>(control(design.labelledBy));
        label->setBuddy(named);
        named->setAccessibleName(label->text());
    }
    if (design.accessibleName.empty()) return;
    const QString name = toDisplay(design.accessibleName);
    if (auto* label = dynamic_cast<CaptionLabel*>(named)) {
        label->setAccessibleTitle(name);
        return;
    }
    named->setAccessibleName(name);
    if (auto* box = qobject_cast<QComboBox*>(named)) {
        exposeValueOf(box);
        // Screen readers name a combo box by the label that it is labelled by: a label that is
        // never shown.
        auto* label = new QLabel(name, named->parentWidget());
        label->setBuddy(named);
        label->hide();
    }
}

Opening QtWindow::opening() const {
    Opening opening{.placement = design_.placement,
                    .design = {design_.left, design_.top},
                    .beside = design_.beside,
                    .width = design_.width,
                    .height = design_.height};
    const QWidget* parent = widget_->parentWidget();
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::screenAt(QPoint(design_.left, design_.top));
    if (!screen) screen = QGuiApplication::primaryScreen();
    opening.screen = screen ? areaOf(screen->availableGeometry())
                            : ScreenArea{design_.left, design_.top, design_.width, design_.height};
    if (parent) {
        // This window's frame is not drawn yet: the window manager frames it as it framed its
        // parent, or by the design where that frame is smaller.
        const QRect frame = parent->frameGeometry(), inner = parent->geometry();
        const QSize framing = frame.size() - inner.size();
        opening.width = std::max(opening.width, widget_->width() + framing.width());
        opening.height = std::max(opening.height, widget_->height() + framing.height());
        opening.parent = areaOf(frame);
    }
    const QtWindow* opener = parent ? runtime_.windowOf(parent) : nullptr;
    if (opener && opener->design().keepInView) {
        auto onScreen = [parent](const ScreenArea& area) {
            const QPoint at = parent->mapToGlobal(QPoint(area.left, area.top));
            return ScreenArea{at.x(), at.y(), area.width, area.height};
        };
        const KeptInView& keep = *opener->design().keepInView;
        opening.keepInView = KeptInView{onScreen(keep.row), onScreen(keep.always)};
    }
    return opening;
}

QPoint QtWindow::openingPosition() const {
    const Spot at = openingSpot(opening());
    return {at.left, at.top};
}

void QtWindow::placeOnceFramed() {
    const QRect frame = widget_->frameGeometry();
    if (frame == widget_->geometry()) return;  // no window manager framed it
    Opening framed = opening();
    framed.width = frame.width();
    framed.height = frame.height();
    if (const auto better = betterSpot(framed, {frame.x(), frame.y()})) widget_->move(better->left, better->top);
}

QWidget* QtWindow::control(std::string_view name) const {
    if (!widget_) return nullptr;
    return widget_->findChild<QWidget*>(toDisplay(name));
}

template <typename Interface>
Interface& QtWindow::controlAs(std::string_view name, const char* kind) {
    if (auto* found = dynamic_cast<Interface*>(control(name))) return *found;
    std::fprintf(stderr, "window \"%s\" has no %s named \"%.*s\"\n", design_.title.c_str(), kind,
                 static_cast<int>(name.size()), name.data());
    std::abort();
}

Label& QtWindow::label(std::string_view name) { return controlAs<Label>(name, "label"); }
EditBox& QtWindow::editBox(std::string_view name) { return controlAs<EditBox>(name, "edit box"); }
ComboBox& QtWindow::comboBox(std::string_view name) { return controlAs<ComboBox>(name, "combo box"); }
ListBox& QtWindow::listBox(std::string_view name) { return controlAs<ListBox>(name, "list box"); }
DriveBox& QtWindow::driveBox(std::string_view name) { return controlAs<DriveBox>(name, "drive box"); }
DirectoryBox& QtWindow::directoryBox(std::string_view name) { return controlAs<DirectoryBox>(name, "directory box"); }
ReportList& QtWindow::reportList(std::string_view name) { return controlAs<ReportList>(name, "report list"); }

void QtWindow::setEnabled(std::string_view name, bool enabled) {
    QWidget* found = control(name);
    if (!found) return;
    // A disabled control hands the keyboard focus on; it takes it back when enabled again,
    // unless the user has moved the focus meanwhile.
    const bool hadFocus = found->hasFocus();
    found->setEnabled(enabled);
    if (!enabled && hadFocus) {
        focusHandedOn_ = {found, QApplication::focusWidget()};
    } else if (enabled && focusHandedOn_.from == found) {
        if (QApplication::focusWidget() == focusHandedOn_.to) found->setFocus();
        focusHandedOn_ = {};
    }
}

bool QtWindow::isPressed(const Text& control) const {
    return std::any_of(handlers_.begin(), handlers_.end(), [&](const HandlerBinding& binding) {
        return binding.control == control && binding.event == Event::LeftButtonPressed;
    });
}

void QtWindow::close() {
    if (!widget_) return;
    // Keys go back to the window this one was shown under, as the mouse would take them there.
    QWidget* parent = widget_->isActiveWindow() ? widget_->parentWidget() : nullptr;
    widget_->close();
    if (parent && parent->isVisible()) parent->activateWindow();
}

void QtWindow::raise(const Text& control, Event event) {
    if (!ready_) return;
    std::vector<Handler> bound;
    for (const HandlerBinding& binding : handlers_) {
        if (binding.control == control && binding.event == event) bound.push_back(binding.handler);
    }
    if (!bound.empty()) runtime_.dispatch(*this, bound);
}

}  // namespace platform::qt
