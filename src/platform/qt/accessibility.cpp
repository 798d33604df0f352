// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "platform/qt/accessibility.h"

#include <QAccessibleWidget>
#include <QLabel>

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

}  // namespace

void exposeAs(QWidget* widget, QAccessible::Role role, std::function<void()> press) {
    // Qt makes an interface per widget on first demand and keeps it: the one it may have made
    // already goes first.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
    QAccessible::registerAccessibleInterface(new WidgetInRole(widget, role, std::move(press)));
}

}  // namespace platform::qt
