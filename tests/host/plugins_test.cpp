// The native plug-ins' Linux side: files dropped on the engine's view reach
// the app's widget under the cursor; the URL launcher opens only web and
// mail addresses.

#include "file_drop_forwarder.h"

#include <url_launcher/url_launcher_plugin.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Like the main page's drop area: takes drops without asking Qt for them.
class DropArea final : public QWidget {
public:
    using QWidget::QWidget;
    QList<QUrl> dropped;
    int moves = 0;

protected:
    void dragMoveEvent(QDragMoveEvent* event) override {
        ++moves;
        event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        dropped = event->mimeData()->urls();
        event->acceptProposedAction();
    }
};

class FileDropTest : public testing::Test {
protected:
    FileDropTest() {
        view.resize(400, 300);
        area = new DropArea(&view);
        area->setGeometry(0, 0, 400, 300);
        label = new QWidget(area);
        label->setGeometry(10, 10, 100, 30);
        new qm::plugins::FileDropForwarder(&view);
        view.show();
    }

    bool send(QEvent::Type type, const QPoint& at, const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        if (type == QEvent::Drop) {
            QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&view, &event);
            return event.isAccepted();
        }
        QDragEnterEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
        return event.isAccepted();
    }

    QWidget view;
    DropArea* area;
    QWidget* label;
};

TEST_F(FileDropTest, ViewAcceptsDragsOfFilesOnly) {
    EXPECT_TRUE(view.acceptDrops());
    EXPECT_TRUE(send(QEvent::DragEnter, {50, 50}, {QUrl::fromLocalFile("/tmp/a.pdf")}));
    EXPECT_FALSE(send(QEvent::DragEnter, {50, 50}, {QUrl("https://example.com/a.pdf")}));
}

TEST_F(FileDropTest, DropReachesTheDropAreaThroughTheWidgetUnderTheCursor) {
    const QList<QUrl> files{QUrl::fromLocalFile("/tmp/receipt one.pdf"),
                            QUrl::fromLocalFile("/tmp/b.pdf")};
    // On a child of the drop area that does not take drops itself, and on
    // the area; a drag enters before it drops, as with a real drag.
    for (const QPoint at : {QPoint(20, 20), QPoint(300, 200)}) {
        area->dropped.clear();
        ASSERT_TRUE(send(QEvent::DragEnter, at, files));
        EXPECT_TRUE(send(QEvent::Drop, at, files));
        EXPECT_EQ(area->dropped, files) << at.x() << "," << at.y();
    }
    EXPECT_GT(area->moves, 0);
}

TEST_F(FileDropTest, DropWithoutFilesIsRefused) {
    const QList<QUrl> web{QUrl("https://example.com/")};
    EXPECT_FALSE(send(QEvent::DragEnter, {20, 20}, web));
    EXPECT_FALSE(send(QEvent::Drop, {20, 20}, web));
    EXPECT_TRUE(area->dropped.isEmpty());
}

TEST(UrlLauncherPluginTest, RefusesAnythingButWebAndMailAddresses) {
    int dummy = 0;
    UrlLauncherPluginRegisterWithRegistrar(reinterpret_cast<QmPluginRegistrarRef>(&dummy));
    for (const char* url : {"file:///etc/passwd", "/usr/bin/xterm", "C:\\Windows\\notepad.exe",
                            "javascript:alert(1)", "https:", ""}) {
        EXPECT_FALSE(UrlLauncherPluginOpenUrl(url)) << url;
    }
}

} // namespace
