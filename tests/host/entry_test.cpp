// The program's entry, run in the test process with the test engine.

#include "fake_engine.h"

#include <qm_win32/qt_bridge.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

constexpr int SW_SHOWMINIMIZED = 2;

class EntryTest : public testing::Test {
protected:
    void SetUp() override { fake_engine::reset(); }
    void TearDown() override {
        fake_engine::reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static int runEntry() {
        return wWinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWMINIMIZED);
    }
};

TEST_F(EntryTest, ShowsTheWindowAtTheFirstFrameAndEndsWithZeroWhenItIsClosed) {
    qm::win32::setCommandLine(L"C:\\apps\\quillmarsh.exe a \"b c\"");
    struct Seen {
        bool visibleBeforeFrame = true;
        bool visibleAfterFrame = false;
        bool minimized = true;
        QString title;
        QRect geometry;
    } seen;
    QTimer::singleShot(0, [&seen] {
        QWidget* frame = fake_engine::state().view->window();
        seen.visibleBeforeFrame = frame->isVisible();
        fake_engine::presentFrame();
        seen.visibleAfterFrame = frame->isVisible();
        seen.minimized = frame->isMinimized();
        seen.title = frame->windowTitle();
        seen.geometry = frame->geometry();
        frame->close();
    });

    EXPECT_EQ(runEntry(), 0);
    EXPECT_FALSE(seen.visibleBeforeFrame);
    EXPECT_TRUE(seen.visibleAfterFrame);
    // Shown normally whatever show command the program got.
    EXPECT_FALSE(seen.minimized);
    EXPECT_EQ(seen.title, QStringLiteral("quillmarsh"));
    EXPECT_EQ(seen.geometry, QRect(10, 10, 1280, 720));
    EXPECT_EQ(fake_engine::state().entryArguments, (std::vector<std::string>{"a", "b c"}));
    EXPECT_EQ(fake_engine::state().appLibraryPath, L"data\\app.so");
    EXPECT_TRUE(fake_engine::hasEvent("controller destroyed"));
}

TEST_F(EntryTest, FailedViewControllerEndsWithOneAndTheMessage) {
    qm::win32::setCommandLine(L"quillmarsh.exe");
    fake_engine::state().failController = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(runEntry(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to create view controller.\n");
    EXPECT_FALSE(fake_engine::hasEvent("redraw"));
}

} // namespace
