// A small application library for the host's end-to-end tests. Its entry
// reports what it sees on standard output; QM_TEST_APP_MODE picks the
// behaviour:
//   close-when-shown  report the window once it is shown, then close it
//   place-and-close   once the window is shown, place it as a user would:
//                     at QM_TEST_APP_GEOMETRY ("x,y,width,height", client
//                     area), maximized when QM_TEST_APP_MAXIMIZE is 1; then
//                     close it
//   fail              the entry fails

#include <quillmarsh/app_abi.h>

#include <QLabel>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// Runs `then` with the top-level window once it is visible.
void whenShown(QWidget* root, std::function<void(QWidget* frame)> then) {
    auto* poll = new QTimer(root);
    QObject::connect(poll, &QTimer::timeout, root, [root, poll, then] {
        QWidget* frame = root->window();
        if (!frame->isVisible())
            return;
        poll->stop();
        then(frame);
    });
    poll->start(10);
}

QByteArray rectText(const QRect& r) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toUtf8();
}

void report(QWidget* root, QWidget* frame) {
    QWidget* view = root->parentWidget();
    const bool covers = view != nullptr && view->geometry() == frame->rect();
    std::printf("test-app: shown title=%s size=%dx%d view-covers-client=%d\n",
                frame->windowTitle().toUtf8().constData(), frame->width(), frame->height(),
                covers ? 1 : 0);
    // The platform window's geometry, which the frame is measured around.
    const QWindow* window = frame->windowHandle();
    std::printf("test-app: placed client=%s frame=%s available=%s normal=%s maximized=%d\n",
                rectText(window->geometry()).constData(),
                rectText(window->frameGeometry()).constData(),
                rectText(frame->screen()->availableGeometry()).constData(),
                rectText(frame->normalGeometry()).constData(), frame->isMaximized() ? 1 : 0);
    std::fflush(stdout);
}

void place(QWidget* frame) {
    const QStringList numbers = qEnvironmentVariable("QM_TEST_APP_GEOMETRY").split(u',');
    if (numbers.size() == 4)
        frame->setGeometry(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(),
                           numbers[3].toInt());
    if (qEnvironmentVariable("QM_TEST_APP_MAXIMIZE") == QStringLiteral("1"))
        frame->showMaximized();
}

} // namespace

extern "C" __attribute__((visibility("default"))) int quillmarsh_app_main(const QmAppHost* host) {
    const char* mode = std::getenv("QM_TEST_APP_MODE");
    if (mode != nullptr && std::strcmp(mode, "fail") == 0)
        return 1;
    auto* root = new QLabel(QStringLiteral("test app"));
    root->setObjectName(QStringLiteral("test_app_root"));
    host->runApp(host->engine, root);
    std::printf("test-app: running visible=%d\n", root->window()->isVisible() ? 1 : 0);
    std::fflush(stdout);
    if (mode != nullptr && std::strcmp(mode, "close-when-shown") == 0) {
        whenShown(root, [root](QWidget* frame) {
            report(root, frame);
            frame->close();
        });
    } else if (mode != nullptr && std::strcmp(mode, "place-and-close") == 0) {
        whenShown(root, [](QWidget* frame) {
            place(frame);
            frame->close();
        });
    }
    return 0;
}
