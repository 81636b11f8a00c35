// A small application library for the host's end-to-end tests. Its entry
// reports what it sees on standard output; QM_TEST_APP_MODE picks the
// behaviour:
//   close-when-shown  report the window once it is shown, then close it
//   fail              the entry fails

#include <quillmarsh/app_abi.h>

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void reportWhenShown(QWidget* root) {
    auto* poll = new QTimer(root);
    QObject::connect(poll, &QTimer::timeout, root, [root, poll] {
        QWidget* frame = root->window();
        if (!frame->isVisible())
            return;
        poll->stop();
        QWidget* view = root->parentWidget();
        const bool covers = view != nullptr && view->geometry() == frame->rect();
        std::printf("test-app: shown title=%s size=%dx%d view-covers-client=%d\n",
                    frame->windowTitle().toUtf8().constData(), frame->width(), frame->height(),
                    covers ? 1 : 0);
        std::fflush(stdout);
        frame->close();
    });
    poll->start(10);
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
    if (mode != nullptr && std::strcmp(mode, "close-when-shown") == 0)
        reportWhenShown(root);
    return 0;
}
