// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/accessibility.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QtGlobal>
#include <chrono>

namespace platform::qt {
namespace {

class WidgetInRole final : public QAccessibleWidget {
public:
    WidgetInRole(QWidget* widget, QAccessible::Role role, std::function<void()> press)
        : QAccessibleWidget(widget, role), press_(std::move(press)) {}

    QString text(QAccessible::Text kind) const override {
        QString said = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && said.isEmpty()) {
            if (const auto* label = qobject_cast<const QLabel*>(widget())) said = label->text();
        }
        return said;
    }

    QStringList actionNames() const override {
        return press_ ? QStringList{pressAction()} : QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (press_ && action == pressAction()) press_();
        else QAccessibleWidget::doAction(action);
    }

private:
    std::function<void()> press_;
};

// A combo box that gives its current item as its text as well, where screen readers look for
// the value of a box that cannot be edited.
class ComboBoxWithValue final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ComboBoxWithValue(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? value() : QAccessibleWidget::text(kind);
    }

    QString text(int start, int end) const override { return value().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(value().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    int selectionCount() const override { return 0; }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    QString value() const { return static_cast<const QComboBox*>(widget())->currentText(); }
};

void replaceInterface(QWidget* widget, QAccessibleInterface* replacement) {
    // Qt makes an interface per widget on first demand and keeps it: the one it may have made
    // already goes first.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
    QAccessible::registerAccessibleInterface(replacement);
}

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// Orca 43 says what a notification says as it shows, wherever the focus is; Qt before 6.8 has no
// announcement. Each text is a notification of its own, never drawn, that replaces the window's
// last one: a screen reader reads a notification's text only once it gets to it, and one that
// has not got to the last before the next finds it gone, rather than saying the next twice.
void showNotice(QWidget* from, const QString& text) {
    QWidget* window = from->window();
    const QString name = QStringLiteral("quorvel_notice");
    if (auto* last = window->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly)) {
        last->setObjectName({});
        last->deleteLater();
    }
    auto* notice = new QWidget(window);
    notice->setObjectName(name);
    notice->hide();
    notice->setAccessibleName(text);
    replaceInterface(notice, new WidgetInRole(notice, QAccessible::Notification, {}));
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
#endif

void sayNow(QWidget* from, const QString& text) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent said(from, text);
    QAccessible::updateAccessibility(&said);
#else
    showNotice(from, text);
#endif
}

// Holds a text back until its window is active again, or for a second at most. A screen reader
// says the window and its focused control as the window becomes active, and would cut off a text
// said just before: the count of chosen files as the file-selection window closes.
class SaidOnceActive final : public QObject {
public:
    SaidOnceActive(QWidget* from, QString text) : QObject(from->window()), from_(from), text_(std::move(text)) {
        from->window()->installEventFilter(this);
        QTimer::singleShot(std::chrono::seconds(1), this, [this] { say(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // After the activation has moved the focus, which the screen reader hears first.
        if (event->type() == QEvent::WindowActivate) QTimer::singleShot(0, this, [this] { say(); });
        return false;
    }

private:
    void say() {
        if (said_) return;
        said_ = true;
        if (from_) sayNow(from_, text_);
        deleteLater();
    }

    QPointer<QWidget> from_;
    QString text_;
    bool said_ = false;
};

}  // namespace

void announce(QWidget* from, const QString& text) {
    if (!QAccessible::isActive() || text.isEmpty()) return;
    if (from->window()->isActiveWindow()) sayNow(from, text);
    else new SaidOnceActive(from, text);
}

void exposeValueOf(QComboBox* box) {
    replaceInterface(box, new ComboBoxWithValue(box));
    // Screen readers take a new value of a focused box for a repeat of its name, and say nothing.
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [box](int) {
        if (box->hasFocus()) announce(box, box->currentText());
    });
}

void exposeAs(QWidget* widget, QAccessible::Role role, std::function<void()> press) {
    replaceInterface(widget, new WidgetInRole(widget, role, std::move(press)));
}

}  // namespace platform::qt
