// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

// Drives the real program from inside, as a user would, for the tests that run it whole.
// Qt loads this generic plugin when QT_QPA_GENERIC_PLUGINS names it; the steps come from
// QUORVEL_DRIVE, one per line: window title | control name | action | argument.
// Actions: wait (until the control is shown; a list, until its folder has been read), click (a
// button), press (left button on a label), close (the window itself, as its title bar would),
// text (type into an edit box), expect (a label's text),
// column (every row of a report list shows the argument in column N: "N=text"),
// key (a key sequence such as "Ctrl+A" to the focused control, once the window is the active one),
// focus (until the control has the keyboard focus),
// current (a report list's current cell is at "row,column" and shows the text: "row,column=text"),
// cell (until a report list's cell shows the text: "row,column=text").
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QElapsedTimer>
#include <QGenericPlugin>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QListView>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int StepTimeoutMs = 30000;

struct Step {
    QString window, control, action, argument;
};

QList<Step> parseSteps(const QString& script) {
    QList<Step> steps;
    for (const QString& line : script.split('\n', Qt::SkipEmptyParts)) {
        QStringList parts = line.split('|');
        while (parts.size() < 4) parts.append(QString());
        steps.append({parts[0].trimmed(), parts[1].trimmed(), parts[2].trimmed(), parts[3]});
    }
    return steps;
}

class Driver : public QObject {
public:
    explicit Driver(QList<Step> steps) : steps_(std::move(steps)) {
        QTimer::singleShot(0, this, [this] { next(); });
    }

private:
    QList<Step> steps_;
    int at_ = 0;
    QElapsedTimer waiting_;

    [[noreturn]] void fail(const QString& why) {
        std::fprintf(stderr, "driver: step %d: %s\n", at_ + 1, why.toUtf8().constData());
        std::fflush(stderr);
        std::_Exit(70);
    }

    static QWidget* windowTitled(const QString& title) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->windowTitle() == title) return window;
        }
        return nullptr;
    }

    // Tries the current step; false while its window or control is not there yet.
    bool tryStep(const Step& step) {
        QWidget* window = windowTitled(step.window);
        if (!window) return false;
        QWidget* control = step.control.isEmpty() ? window : window->findChild<QWidget*>(step.control);
        if (!control || !control->isVisible()) return false;
        if (step.action == "wait") {
            // A list whose folder is still being read says so in its description.
            if (auto* list = qobject_cast<QListView*>(control); list && !list->accessibleDescription().isEmpty()) return false;
        } else if (step.action == "click") {
            auto* button = qobject_cast<QAbstractButton*>(control);
            if (!button) fail("not a button: " + step.control);
            // Queued, so that a long handler (a rename walk) runs in the program's own loop.
            QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
        } else if (step.action == "press") {
            QTest::mousePress(control, Qt::LeftButton);
        } else if (step.action == "close") {
            QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
        } else if (step.action == "text") {
            if (auto* edit = qobject_cast<QLineEdit*>(control)) {
                edit->setText(step.argument);
            } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
                spin->findChild<QLineEdit*>()->setText(step.argument);
            } else {
                fail("not an edit box: " + step.control);
            }
        } else if (step.action == "expect") {
            auto* label = qobject_cast<QLabel*>(control);
            if (!label) fail("not a label: " + step.control);
            if (label->text() != step.argument) return false;
        } else if (step.action == "key") {
            if (QApplication::activeWindow() != window) return false;
            const QKeyCombination key = QKeySequence::fromString(step.argument)[0];
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : window, key.key(), key.keyboardModifiers());
        } else if (step.action == "focus") {
            const QWidget* focus = QApplication::focusWidget();
            if (!focus || (focus != control && !control->isAncestorOf(focus))) return false;
        } else if (step.action == "current") {
            auto* table = qobject_cast<QTableView*>(control);
            if (!table) fail("not a report list: " + step.control);
            const QString place = step.argument.section('=', 0, 0);
            const QModelIndex current = table->currentIndex();
            if (current.row() != place.section(',', 0, 0).toInt() || current.column() != place.section(',', 1).toInt() ||
                current.data().toString() != step.argument.section('=', 1)) {
                return false;
            }
        } else if (step.action == "cell") {
            auto* table = qobject_cast<QTableView*>(control);
            if (!table) fail("not a report list: " + step.control);
            const QString place = step.argument.section('=', 0, 0);
            const QModelIndex cell = table->model()->index(place.section(',', 0, 0).toInt(), place.section(',', 1).toInt());
            if (cell.data().toString() != step.argument.section('=', 1)) return false;
        } else if (step.action == "column") {
            auto* table = qobject_cast<QTableView*>(control);
            if (!table) fail("not a report list: " + step.control);
            const int column = step.argument.section('=', 0, 0).toInt();
            const QString expected = step.argument.section('=', 1);
            QAbstractItemModel* model = table->model();
            if (model->rowCount() == 0) return false;
            for (int row = 0; row < model->rowCount(); ++row) {
                if (model->index(row, column).data().toString() != expected) return false;
            }
        } else {
            fail("unknown action " + step.action);
        }
        return true;
    }

    // Takes every step that can be taken now, so that clicks meant to follow each other
    // closely are queued together: the program's event loop may not run timers while a
    // handler that processes events, such as a rename walk, is busy.
    void next() {
        while (at_ < steps_.size()) {
            if (!waiting_.isValid()) waiting_.start();
            if (!tryStep(steps_[at_])) break;
            ++at_;
            waiting_.invalidate();
        }
        if (at_ >= steps_.size()) return;
        if (waiting_.elapsed() > StepTimeoutMs) fail("timed out: " + steps_[at_].window + " | " + steps_[at_].control);
        QTimer::singleShot(20, this, [this] { next(); });
    }
};

}  // namespace

class DriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "driver_plugin.json")

public:
    QObject* create(const QString& key, const QString&) override {
        if (key.compare("quorveldriver", Qt::CaseInsensitive) != 0) return nullptr;
        return new Driver(parseSteps(qEnvironmentVariable("QUORVEL_DRIVE")));
    }
};

#include "driver_plugin.moc"
