// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Quorvel developers

#include "support/ui_fixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QAbstractSpinBox>
#include <QFontInfo>
#include <QLabel>
#include <QDeadlineTimer>
#include <QTest>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "platform/qt/background_call.h"
#include "ui/about_window.h"
#include "ui/auto_number_dialog.h"
#include "ui/file_select_window.h"
#include "ui/main_window.h"

namespace test_support {

// Drives the real windows inside the test process and checks what they show. Small guard objects
// change process-wide state (current directory, application font, palette) and put the old value
// back when destroyed, so nested ones must end in reverse order. The fixture finds windows by
// title and controls by design name, clicks and measures them, and compares captions and places
// with the expected design. Because folder reads finish on other threads and closed windows are
// deleted later, settle() brings the program to rest before a picture is taken and when the
// fixture ends.
WorkingDirectory::WorkingDirectory(const std::string& path) {
    char* current = ::getcwd(nullptr, 0);
    // getcwd allocates the buffer itself when given none, hence the free below. When it fails, "/"
    // is what the destructor goes back to.
    previous_ = current ? current : "/";
    std::free(current);
    if (::chdir(path.c_str()) != 0) throw std::runtime_error("cannot change to " + path);
}

WorkingDirectory::~WorkingDirectory() { (void)::chdir(previous_.c_str()); }

DesktopFont::DesktopFont(int pixelSize) : previous_(QApplication::font()) {
    // Starts from the current font, so only the size changes and the family and style stay.
    QFont font = previous_;
    font.setPixelSize(pixelSize);
    QApplication::setFont(font);
}

DesktopFont::~DesktopFont() { QApplication::setFont(previous_); }

DesktopColours::DesktopColours(const QPalette& scheme) : previous_(QApplication::palette()) {
    QApplication::setPalette(scheme);
}

DesktopColours::~DesktopColours() { QApplication::setPalette(previous_); }

QPalette DesktopColours::dark() {
    const QColor ground(49, 54, 59), text(239, 240, 241), base(35, 38, 41);
    // The constructor takes window text, button, light, dark, mid, text, bright text, base and
    // window, in that order.
    QPalette scheme(text, ground, QColor(69, 75, 82), QColor(24, 27, 29), QColor(41, 45, 49), text, QColor(255, 255, 255),
                    base, ground);
    scheme.setColor(QPalette::ButtonText, text);
    scheme.setColor(QPalette::Shadow, QColor(0, 0, 0));
    scheme.setColor(QPalette::AlternateBase, ground);
    scheme.setColor(QPalette::Highlight, QColor(61, 174, 233));
    scheme.setColor(QPalette::HighlightedText, QColor(252, 252, 252));
    scheme.setColor(QPalette::ToolTipBase, ground);
    scheme.setColor(QPalette::ToolTipText, text);
    scheme.setColor(QPalette::PlaceholderText, QColor(161, 169, 177));
    scheme.setColor(QPalette::Link, QColor(29, 153, 243));
    // Setting a role without a group sets it for every group, so the disabled colours have to come
    // last or the ButtonText line above would overwrite them.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        scheme.setColor(QPalette::Disabled, role, QColor(110, 115, 120));
    }
    return scheme;
}

// A QApplication must exist before a fixture is built, as the cast's result is dereferenced. The
// body runs after all members are built, so ui has already been constructed with job when initJob
// fills it.
UiFixture::UiFixture(std::shared_ptr<platform::Volumes> volumes)
    : runtime(*qobject_cast<QApplication*>(QCoreApplication::instance()), std::move(volumes)) {
    job::initJob(job);
}

UiFixture::~UiFixture() {
    for (platform::qt::QtWindow* open : runtime.openWindows()) open->close();
    // Closed windows are deleted here, while runtime, job and ui still exist.
    settle();
}

QWidget* UiFixture::window(std::string_view title) const {
    for (platform::qt::QtWindow* open : runtime.openWindows()) {
        // The title must match exactly; of several windows with the same title the first one is
        // returned. The size is passed along because a string_view need not end in a null
        // character.
        if (open->widget() && open->widget()->windowTitle() == QString::fromUtf8(title.data(), qsizetype(title.size()))) {
            return open->widget();
        }
    }
    return nullptr;
}

platform::qt::QtWindow* UiFixture::platformWindow(std::string_view title) const {
    QWidget* shown = window(title);
    for (platform::qt::QtWindow* open : runtime.openWindows()) {
        // Without the test of shown, a missing window would match an open one that has no widget.
        if (shown && open->widget() == shown) return open;
    }
    return nullptr;
}

int UiFixture::windowsTitled(std::string_view title) const {
    int count = 0;
    for (platform::qt::QtWindow* open : runtime.openWindows()) {
        if (open->widget()->windowTitle() == QString::fromUtf8(title.data(), qsizetype(title.size()))) ++count;
    }
    return count;
}

void UiFixture::click(QWidget* window, std::string_view buttonName) {
    auto* button = control<QAbstractButton>(window, buttonName);
    // control() has already failed the test when the button is missing. The click lands in the
    // middle of the button and goes through Qt's event handling as a user's would; work it starts
    // in the background is left for settle().
    if (button) QTest::mouseClick(button, Qt::LeftButton);
}

namespace {

// The null string at the end stands for kinds of control that are not handled here. A spin box's
// text includes its prefix and suffix.
QString captionOf(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) return spin->text();
    if (auto* group = qobject_cast<QGroupBox*>(control)) return group->title();
    return {};
}

// The largest difference in one channel, from 0 to 255, with alpha left out: (49, 54, 59) against
// (239, 240, 241) differs by 190, 186 and 182, which gives 190.
int colourDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Whether a caption runs through the top or bottom edge of the label's room: characters cut off
// there leave their strokes' solid cores on the edge, where whole ones touch it at most with the
// tip of one stroke. The background is the colour that covers most of the room.
bool cutAtTopOrBottom(QLabel* label) {
    const QImage picture = label->grab().toImage();
    const qreal scale = picture.devicePixelRatio();
    // The picture is in device pixels and the label's rectangle in logical ones, so the rectangle
    // is scaled before pixels are read.
    const QRect room(label->contentsRect().topLeft() * scale, label->contentsRect().size() * scale);
    QHash<QRgb, int> coverage;
    for (int y = room.top(); y <= room.bottom(); ++y) {
        for (int x = room.left(); x <= room.right(); ++x) ++coverage[picture.pixel(x, y)];
    }
    const QRgb background = std::max_element(coverage.begin(), coverage.end()).key();
    const int full = colourDistance(label->palette().color(label->foregroundRole()).rgb(), background);
    // Two logical pixels: 2 at a scale of 1, 4 at a scale of 2.
    const int strokeTip = static_cast<int>(2 * scale);
    for (int y : {room.top(), room.bottom()}) {
        int solid = 0;
        for (int x = room.left(); x <= room.right(); ++x) {
            // A pixel is solid from three quarters of the way between background and text colour,
            // which leaves out the paler pixels of smoothed edges. With a full distance of 190,
            // 143 counts (572 >= 570) and 142 does not (568).
            if (colourDistance(picture.pixel(x, y), background) * 4 >= full * 3) ++solid;
        }
        if (solid > strokeTip) return true;
    }
    return false;
}

}  // namespace

void UiFixture::expectControls(QWidget* parent, const std::vector<ExpectedControl>& controls) const {
    for (const ExpectedControl& expected : controls) {
        QWidget* found = control(parent, expected.name);
        // control() has recorded the failure, so the remaining controls are still checked.
        if (!found) continue;
        // The search by name goes through all descendants, so a control inside the wrong group box
        // would be found too; this comparison catches it.
        EXPECT_EQ(found->parentWidget(), parent) << expected.name;
        EXPECT_EQ(found->geometry(), expected.geometry) << expected.name;
        EXPECT_TRUE(found->isVisible()) << expected.name;
        if (expected.caption) {
            EXPECT_EQ(captionOf(found), QString::fromUtf8(expected.caption)) << expected.name;
        }
    }
}

void UiFixture::settle() {
    // Folders are read on threads of their own: their answers come in as events, and handling
    // one may ask the next. A volume that never answers holds its calls for ever, so the wait
    // is bounded.
    QDeadlineTimer deadline(10000);
    // The inner loop waits until no call is in flight, then the answers are handled. If a handler
    // started another call, the count is above zero again and the round repeats. Running out of
    // time ends the loop without failing the test.
    do {
        while (platform::qt::BackgroundCalls::inFlight() > 0 && !deadline.hasExpired()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        QCoreApplication::processEvents();
    } while (platform::qt::BackgroundCalls::inFlight() > 0 && !deadline.hasExpired());
    // processEvents leaves deferred deletions alone, so they are sent explicitly. The last call
    // handles what the deletions posted in turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void UiFixture::expectCaptionsFit(QWidget* window) {
    ASSERT_NE(window, nullptr);
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        // Hidden labels and empty captions have nothing that could be cut off.
        if (label->text().isEmpty() || !label->isVisible()) continue;
        const QStringList lines = label->text().split('\n');
        int widest = 0;
        for (const QString& line : lines) widest = std::max(widest, label->fontMetrics().size(0, line).width());
        // Lines may stand closer than the face spaces them, never closer than its characters are tall.
        const int height = lines.size() == 1 ? label->fontMetrics().height()
                                             : static_cast<int>(lines.size()) * QFontInfo(label->font()).pixelSize();
        // Two checks compare measured text with the label's room: three lines in a 12-pixel font
        // need at least 36 pixels of height. The third looks at the pixels actually drawn, which
        // also shows a caption that would fit but is placed too high or too low.
        const QRect room = label->contentsRect();
        const std::string which = label->objectName().toStdString() + " " + label->text().toStdString();
        EXPECT_LE(widest, room.width()) << which;
        EXPECT_LE(height, room.height()) << which;
        EXPECT_FALSE(cutAtTopOrBottom(const_cast<QLabel*>(label))) << which << " is drawn cut off";
    }
}

void UiFixture::saveScreenshot(QWidget* window, const std::string& name) {
    ASSERT_NE(window, nullptr);
    // Pending answers and repaints are handled first, so the picture does not show a half-filled
    // window.
    settle();
    // Beside the program, whatever the current directory is; "@2x" marks a HiDPI picture.
    const QString scale = window->devicePixelRatio() > 1 ? QString("@%1x").arg(window->devicePixelRatio()) : QString();
    const QString path = QCoreApplication::applicationDirPath() + "/screenshot-" + QString::fromStdString(name) +
                         scale + ".png";
    EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
}

// Pairs each opening button's design name with the design its window is built from. The entries
// refer to the designs without copying them, so the designs must outlive the list.
std::vector<ChildWindow> childWindowsOfTheMainWindow() {
    return {
        {ui::main_window::ChooseFilesButton, ui::file_select_window::design()},
        {ui::main_window::AutoNumberButton, ui::auto_number_dialog::design()},
        {ui::main_window::AboutButton, ui::about_window::design()},
    };
}

}  // namespace test_support
