#include "support/ui_fixture.h"

#include <QAbstractButton>
#include <QTest>

namespace test_support {

UiFixture::UiFixture() : runtime(*qobject_cast<QApplication*>(QCoreApplication::instance())) {
    job::initJob(job);
}

UiFixture::~UiFixture() {
    for (platform::qt::QtWindow* open : runtime.openWindows()) open->close();
    settle();
}

QWidget* UiFixture::window(std::string_view title) const {
    for (platform::qt::QtWindow* open : runtime.openWindows()) {
        if (open->widget() && open->widget()->windowTitle() == QString::fromUtf8(title.data(), qsizetype(title.size()))) {
            return open->widget();
        }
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
    if (button) QTest::mouseClick(button, Qt::LeftButton);
}

void UiFixture::settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void UiFixture::saveScreenshot(QWidget* window, const std::string& name) {
    ASSERT_NE(window, nullptr);
    settle();
    EXPECT_TRUE(window->grab().save(QString::fromStdString("screenshot-" + name + ".png")));
}

}  // namespace test_support
