// The program's entry, run in the test process with the test engine.

#include "fake_engine.h"

#include <qm_win32/qt_bridge.h>

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

class EntryTest : public testing::Test {
protected:
    // The program keeps its window's placement in the user's configuration
    // folder: here one of the test's own, empty at the start.
    void SetUp() override {
        fake_engine::reset();
        ASSERT_TRUE(configHome_.isValid());
        if (const char* previous = std::getenv("XDG_CONFIG_HOME"))
            previousConfigHome_ = previous;
        setenv("XDG_CONFIG_HOME", configHome_.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override {
        fake_engine::reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (previousConfigHome_)
            setenv("XDG_CONFIG_HOME", previousConfigHome_->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    static int runEntry() {
        return wWinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWMINIMIZED);
    }

    QTemporaryDir configHome_;
    std::optional<std::string> previousConfigHome_;
};

TEST_F(EntryTest, ShowsTheWindowAtTheFirstFrameAndEndsWithZeroWhenItIsClosed) {
    qm::win32::setCommandLine(L"C:\\apps\\quillmarsh.exe a \"b c\"");
    struct Seen {
        bool visibleBeforeFrame = true;
        bool visibleAfterFrame = false;
        bool minimized = true;
        QString title;
        QRect outerFrame;
        QRect workArea;
    } seen;
    QTimer::singleShot(0, [&seen] {
        QWidget* frame = fake_engine::state().view->window();
        seen.visibleBeforeFrame = frame->isVisible();
        fake_engine::presentFrame();
        seen.visibleAfterFrame = frame->isVisible();
        seen.minimized = frame->isMinimized();
        seen.title = frame->windowTitle();
        seen.outerFrame = frame->windowHandle()->frameGeometry();
        // The screen the window asked to open on (at 10,10), whichever of
        // the two the platform calls primary.
        seen.workArea = QGuiApplication::screenAt(QPoint(10, 10))->availableGeometry();
        frame->close();
    });

    EXPECT_EQ(runEntry(), 0);
    EXPECT_FALSE(seen.visibleBeforeFrame);
    EXPECT_TRUE(seen.visibleAfterFrame);
    // Shown normally whatever show command the program got.
    EXPECT_FALSE(seen.minimized);
    EXPECT_EQ(seen.title, QStringLiteral("quillmarsh"));
    // 1280 x 720 asked for on the 1280 x 720 screen of
    // test_screens.json: the frame around it is fitted to the screen.
    EXPECT_EQ(seen.workArea, QRect(0, 0, 1280, 720));
    EXPECT_EQ(seen.outerFrame, seen.workArea);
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
