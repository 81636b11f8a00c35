/*
 * Drives the host's window inside the test process, with the recording engine in place of the real
 * one and the bridge's Win32 calls acting on Qt widgets. A typical test creates a HostWindow,
 * presents a frame by hand, which is what makes the window visible, and then compares the window,
 * its widget and the engine's recorded events. The engine state and the registry are global, so
 * the fixture clears them before each test, and loops over cases reset the engine again in each
 * round. Settings that creation reads must be in place before Create() is called.
 */
#include "fake_engine.h"

#include <host_window.h>
#include <window_class_registry.h>
#include <window_placement.h>

#include <qm_win32/qt_bridge.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

constexpr wchar_t kThemeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Position and size in place of RECT's right and bottom edges, with equality and printing, so that
// a failed comparison shows readable numbers.
struct RectValues {
    LONG left, top, width, height;
    bool operator==(const RectValues&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RectValues& r) {
    return out << "(" << r.left << ", " << r.top << ") " << r.width << "x" << r.height;
}

RectValues valuesOf(const RECT& r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

RectValues windowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return valuesOf(r);
}

QWidget* widget(HWND window) {
    return qm::win32::widgetFromHandle(window);
}

// True when a quit message is waiting; drains the queue up to a marker.
bool quitWasPosted() {
    // The marker keeps GetMessageW from waiting on an empty queue. If it comes out first, no quit
    // was waiting. GetMessageW returns 0 for a quit, which ends the loop with the marker still
    // queued.
    PostMessageW(nullptr, WM_APP, 0, 0);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0)) {
        if (message.message == WM_APP)
            return false;
    }
    // Take the marker out as well.
    GetMessageW(&message, nullptr, 0, 0);
    return true;
}

// Finds out by trying to register the name itself: failure with "already exists" means the class
// is there. A successful probe has just created it, so it is taken out again, or the next check
// would find the probe.
bool classIsRegistered() {
    WNDCLASSW probe{};
    probe.lpfnWndProc = DefWindowProcW;
    probe.lpszClassName = WindowClassRegistry::kClassName;
    if (RegisterClassW(&probe) == 0)
        return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    UnregisterClassW(WindowClassRegistry::kClassName, nullptr);
    return false;
}

class HostWindowTest : public testing::Test {
protected:
    void SetUp() override {
        fake_engine::reset();
        qm::win32::clearRegistry();
    }
    void TearDown() override {
        fake_engine::reset();
        // No event loop runs between tests, so widgets marked for later deletion are deleted here
        // and don't reach into the next test.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool create(HostWindow& window, Win32Window::Point origin = {10, 10}) {
        return window.Create(L"quillmarsh", origin, Win32Window::Size{1280, 720});
    }

    EngineProject project_{L"data"};
};

class HostWindowDpiTest : public HostWindowTest,
                          public testing::WithParamInterface<std::tuple<UINT, RectValues>> {};

TEST_P(HostWindowDpiTest, ScalesOriginAndOuterSizeAndTruncates) {
    const auto [dpi, expected] = GetParam();
    // Must be set before creation, which is when the origin and size are scaled.
    fake_engine::state().dpi = dpi;
    HostWindow window(project_);
    // On the large screen (test_screens.json), where every size fits.
    ASSERT_TRUE(create(window, Win32Window::Point{1290, 10}));

    EXPECT_EQ(windowRect(window.GetHandle()), expected);
    // The engine's view is made at exactly the client size.
    const RECT client = window.ClientBounds();
    // The host passes the client size it really got, not the size asked for, so the view needs no
    // resize before its first frame.
    EXPECT_EQ(fake_engine::state().controllerWidth, client.right - client.left);
    EXPECT_EQ(fake_engine::state().controllerHeight, client.bottom - client.top);
}

// The scale is DPI / 96. At 120 it is 1.25: the origin 1290, 10 becomes 1612.5, 12.5 and is cut to
// 1612, 12, while 1280 x 720 becomes 1600 x 900. At 144 it is 1.5 and everything comes out whole.
// Rounding to nearest would give 1613 and fail.
INSTANTIATE_TEST_SUITE_P(MonitorDpi, HostWindowDpiTest,
                         testing::Values(std::make_tuple(96u, RectValues{1290, 10, 1280, 720}),
                                         std::make_tuple(120u, RectValues{1612, 12, 1600, 900}),
                                         std::make_tuple(144u, RectValues{1935, 15, 1920, 1080})));

// The screens of test_screens.json: "small" 1280 x 720 at (0, 0), "large"
// 3840 x 2160 to its right. Placements in physical pixels, at 96 DPI.
struct FitCase {
    const char* label;
    RECT placement;
    QPoint onScreen;    // a point of the screen the window must open on
    bool fillsWorkArea; // the frame covers that screen's work area
    QSize clientSize;   // otherwise the client area keeps this size
};

// Checks the choice of screen and the fitting together. The case "mostly on the large screen"
// spans x from 1000 to 1900; the small screen ends at 1280, so 280 columns lie on it and 620 on
// the large one, which therefore gets the whole window. A rectangle that touches no screen goes to
// the one on its side, at its own size. One that is too large is cut to the work area, and 1 x 1
// grows to 640 x 400.
TEST_F(HostWindowTest, ShowsItsWholeFrameOnTheWorkAreaOfOneScreen) {
    const FitCase cases[] = {
        {"the default size on a screen of that size", {10, 10, 1290, 730}, {0, 0}, true, {}},
        {"larger than any screen", {0, 0, 9000, 9000}, {1280, 0}, true, {}},
        {"far right of every screen", {20000, 20000, 20800, 20500}, {1280, 0}, false, {800, 500}},
        {"far left of every screen", {-5000, 100, -4200, 600}, {0, 0}, false, {800, 500}},
        {"mostly on the large screen", {1000, 100, 1900, 600}, {1280, 0}, false, {900, 500}},
        {"too small to use", {100, 100, 101, 101}, {0, 0}, false, {640, 400}},
    };
    for (const FitCase& c : cases) {
        fake_engine::reset();
        HostWindow window(project_);
        ASSERT_TRUE(window.Create(L"quillmarsh", WindowPlacement{c.placement, false})) << c.label;
        // The frame is what shows the window; its frame geometry is read only after that.
        fake_engine::presentFrame();
        const QWindow* shown = widget(window.GetHandle())->windowHandle();
        ASSERT_NE(shown, nullptr) << c.label;
        // Looked up by a point, so the test doesn't depend on the order in which the platform
        // lists its screens.
        const QScreen* screen = QGuiApplication::screenAt(c.onScreen);
        ASSERT_NE(screen, nullptr) << c.label;
        const QRect frame = shown->frameGeometry();
        const QRect available = screen->availableGeometry();
        // Without a frame around the client area this would check nothing.
        EXPECT_NE(frame, shown->geometry()) << c.label;
        EXPECT_TRUE(available.contains(frame))
            << c.label << ": frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
            << frame.height();
        if (c.fillsWorkArea)
            EXPECT_EQ(frame, available) << c.label;
        else
            EXPECT_EQ(shown->geometry().size(), c.clientSize) << c.label;
    }
}

TEST_F(HostWindowTest, ClosingHandsTheNormalPlacementToTheSaverOnceShown) {
    // 800 x 500 inside the small screen, so fitting has no reason to change it and the saved
    // rectangle must equal this one.
    const RECT normal{200, 100, 1000, 600};
    struct Case {
        const char* label;
        bool openMaximized;
        bool shown;
        std::vector<int> showCommands; // what the user does before closing
        bool savedMaximized;
    };
    const Case cases[] = {
        {"never shown", false, false, {}, false},
        {"left as it opened", false, true, {}, false},
        {"maximized by the user", false, true, {SW_SHOWMAXIMIZED}, true},
        {"opened maximized", true, true, {}, true},
        {"minimized while maximized", false, true, {SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED}, true},
    };
    for (const Case& c : cases) {
        fake_engine::reset();
        std::vector<WindowPlacement> saved;
        HostWindow window(project_);
        // Set before creation and kept by the window until it closes; `saved` is declared before
        // the window so that it outlives it.
        window.SetPlacementSaver(
            [&saved](const WindowPlacement& placement) { saved.push_back(placement); });
        ASSERT_TRUE(window.Create(L"quillmarsh", WindowPlacement{normal, c.openMaximized}))
            << c.label;
        if (c.shown)
            fake_engine::presentFrame();
        // Checked before the user's commands, so it shows how the window opened and not what was
        // done to it later.
        EXPECT_EQ(IsZoomed(window.GetHandle()) != FALSE, c.openMaximized) << c.label;
        for (const int command : c.showCommands)
            ShowWindow(window.GetHandle(), command);

        DestroyWindow(window.GetHandle());
        // A window that was closed before its first frame hands over nothing at all, rather than a
        // placement the user has not seen.
        if (!c.shown) {
            EXPECT_TRUE(saved.empty()) << c.label;
            continue;
        }
        ASSERT_EQ(saved.size(), 1u) << c.label;
        // Holds for the maximized cases as well: what is saved is the rectangle to return to, not
        // the one that fills the screen.
        EXPECT_EQ(valuesOf(saved[0].normal), valuesOf(normal)) << c.label;
        // Minimizing isn't a state to save. A window minimized while maximized counts as
        // maximized.
        EXPECT_EQ(saved[0].maximized, c.savedMaximized) << c.label;
    }
}

TEST_F(HostWindowTest, StaysHiddenUntilTheFirstFrameThenShowsOnce) {
    HostWindow window(project_);
    ASSERT_TRUE(create(window));
    EXPECT_FALSE(IsWindowVisible(window.GetHandle()));
    // A frame is forced after the callback is set, so one always follows.
    EXPECT_GT(fake_engine::indexOf("redraw"), fake_engine::indexOf("controller created"));

    fake_engine::presentFrame();
    EXPECT_TRUE(IsWindowVisible(window.GetHandle()));
    EXPECT_FALSE(widget(window.GetHandle())->isMinimized());
    EXPECT_FALSE(widget(window.GetHandle())->isMaximized());

    // Used once: hiding the window and presenting again keeps it hidden.
    ShowWindow(window.GetHandle(), SW_HIDE);
    fake_engine::presentFrame();
    EXPECT_FALSE(IsWindowVisible(window.GetHandle()));
}

TEST_F(HostWindowTest, ViewFillsTheClientAreaAfterEveryResize) {
    HostWindow window(project_);
    ASSERT_TRUE(create(window));
    QWidget* view = fake_engine::state().view;
    ASSERT_NE(view, nullptr);
    // The host has made the engine's view a child of its own window; the geometry below is
    // therefore relative to that window.
    EXPECT_EQ(view->parentWidget(), widget(window.GetHandle()));

    // Sizes go down and up and change shape, so a view that followed just one direction or kept
    // its proportions would be noticed.
    for (const auto& [width, height] : {std::pair{1280, 720}, {800, 600}, {1500, 400}}) {
        MoveWindow(window.GetHandle(), 30, 40, width, height, TRUE);
        EXPECT_EQ(view->geometry(), QRect(0, 0, width, height)) << width << "x" << height;
    }
}

TEST_F(HostWindowTest, RegistersTheTwoPluginsInOrderBeforeTheFirstFrame) {
    HostWindow window(project_);
    ASSERT_TRUE(create(window));
    const int controller = fake_engine::indexOf("controller created");
    const int drop = fake_engine::indexOf("drop target registered with DropTargetPlugin");
    const int url = fake_engine::indexOf("url launcher registered with UrlLauncherPlugin");
    const int redraw = fake_engine::indexOf("redraw");
    // A plug-in or redraw event that is missing has the index -1 and breaks one of these
    // comparisons, so the chain checks presence as well as order.
    EXPECT_LT(controller, drop);
    EXPECT_LT(drop, url);
    EXPECT_LT(url, redraw);
}

TEST_F(HostWindowTest, EngineFailuresFailCreationWithoutShowingAnything) {
    // One round fails at the engine, the other at the controller after the engine was made. The
    // host must end in the same way for both, with the same single message.
    for (const bool engineFails : {true, false}) {
        fake_engine::reset();
        fake_engine::state().failEngine = engineFails;
        fake_engine::state().failController = !engineFails;
        HostWindow window(project_);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(create(window));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to create view controller.\n");
        EXPECT_FALSE(fake_engine::hasEvent("drop target registered with DropTargetPlugin"));
        // The hidden native window stays until the object goes.
        ASSERT_NE(window.GetHandle(), nullptr);
        EXPECT_FALSE(IsWindowVisible(window.GetHandle()));
    }
}

TEST_F(HostWindowTest, ClosingDestroysTheEngineAndPostsQuitOnlyWhenAsked) {
    for (const bool quitWhenClosed : {true, false}) {
        fake_engine::reset();
        HostWindow window(project_);
        ASSERT_TRUE(create(window));
        // Decides whether destroying this window ends the message loop; both settings still take
        // the engine down.
        window.SetQuitWhenClosed(quitWhenClosed);
        fake_engine::presentFrame();

        widget(window.GetHandle())->close();
        // The handle is cleared during close(), so the object can outlive its native window and
        // must not be asked for its widget afterwards.
        EXPECT_EQ(window.GetHandle(), nullptr);
        EXPECT_TRUE(fake_engine::hasEvent("controller destroyed"));
        // Also empties the queue: a quit left over from the first round would otherwise be found
        // in the second, where none is expected.
        EXPECT_EQ(quitWasPosted(), quitWhenClosed);
    }
}

TEST_F(HostWindowTest, OffersMessagesToTheEngineFirst) {
    HostWindow window(project_);
    ASSERT_TRUE(create(window));
    QWidget* view = fake_engine::state().view;
    // Switched on after creation, so the messages sent while the window was being built took their
    // normal course.
    fake_engine::state().handleAllMessages = true;

    // 42 is the answer the test engine gives to a message it takes; getting it back shows that the
    // host returns the engine's result unchanged.
    EXPECT_EQ(SendMessageW(window.GetHandle(), WM_SIZE, 0, 0), 42);
    widget(window.GetHandle())->resize(640, 480);
    // The engine took WM_SIZE, so the host did not move its content.
    EXPECT_EQ(view->size(), QSize(1280, 720));
    EXPECT_TRUE(fake_engine::hasEvent("message 0005"));
}

TEST_F(HostWindowTest, FontChangeMakesTheEngineReloadFonts) {
    HostWindow window(project_);
    ASSERT_TRUE(create(window));
    EXPECT_FALSE(fake_engine::hasEvent("fonts reloaded"));
    // With handleAllMessages off, the engine declines the message and the host goes on to handle
    // it.
    SendMessageW(window.GetHandle(), WM_FONTCHANGE, 0, 0);
    EXPECT_TRUE(fake_engine::hasEvent("fonts reloaded"));
}

TEST_F(HostWindowTest, DpiChangeAppliesExactlyTheSuggestedRectangle) {
    HostWindow window(project_);
    ASSERT_TRUE(create(window));
    // One more and one less than the 1600 x 900 that scaling 1280 x 720 to 120 DPI would give, so
    // a host that computed the size itself would fail.
    RECT suggested{100, 50, 100 + 1601, 50 + 899};
    EXPECT_EQ(SendMessageW(window.GetHandle(), WM_DPICHANGED, MAKELONG(120, 120),
                           reinterpret_cast<LPARAM>(&suggested)),
              0);
    EXPECT_EQ(windowRect(window.GetHandle()), (RectValues{100, 50, 1601, 899}));
    // The view follows in the same step, without a separate WM_SIZE from the test.
    EXPECT_EQ(fake_engine::state().view->size(), QSize(1601, 899));
}

TEST_F(HostWindowTest, ActivationGivesTheKeyboardFocusToTheView) {
    HostWindow window(project_);
    ASSERT_TRUE(create(window));
    QWidget* frame = widget(window.GetHandle());
    // A second child that takes the focus first; without it the view might hold the focus already
    // and the activation would prove nothing. The frame owns and deletes it.
    auto* other = new QWidget(frame);
    other->setFocusPolicy(Qt::StrongFocus);
    other->setFocus();
    ASSERT_EQ(frame->focusWidget(), other);

    SendMessageW(window.GetHandle(), WM_ACTIVATE, WA_ACTIVE, 0);
    // Asks the window which child has its focus, which also works here, where no frame was
    // presented and the window is still hidden.
    EXPECT_EQ(frame->focusWidget(), fake_engine::state().view.data());
}

TEST_F(HostWindowTest, TitleBarFollowsTheLightThemeSetting) {
    struct Case {
        const char* name;
        int setting; // -1: value missing
        int expectedDark;
    };
    // The setting speaks of light and the title bar of dark, so 0 gives 1 and 1 gives 0. With the
    // value missing, the state stays at -1 and is not turned into either choice.
    for (const Case& c : {Case{"dark", 0, 1}, Case{"light", 1, 0}, Case{"missing", -1, -1}}) {
        // Removes the previous round's value; without this the "missing" case would still find the
        // light setting.
        qm::win32::clearRegistry();
        if (c.setting >= 0)
            qm::win32::setRegistryDword(HKEY_CURRENT_USER, kThemeKey, L"AppsUseLightTheme",
                                        static_cast<DWORD>(c.setting));
        fake_engine::reset();
        HostWindow window(project_);
        ASSERT_TRUE(create(window));
        EXPECT_EQ(qm::win32::darkTitleBarState(window.GetHandle()), c.expectedDark) << c.name;
    }
}

TEST_F(HostWindowTest, ColorizationChangeReappliesTheTheme) {
    qm::win32::setRegistryDword(HKEY_CURRENT_USER, kThemeKey, L"AppsUseLightTheme", 1);
    HostWindow window(project_);
    ASSERT_TRUE(create(window));
    // Confirms the light start, so the 1 at the end can come only from the message.
    ASSERT_EQ(qm::win32::darkTitleBarState(window.GetHandle()), 0);

    qm::win32::setRegistryDword(HKEY_CURRENT_USER, kThemeKey, L"AppsUseLightTheme", 0);
    // The new registry value is picked up when this message arrives; the window is not recreated.
    SendMessageW(window.GetHandle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    EXPECT_EQ(qm::win32::darkTitleBarState(window.GetHandle()), 1);
}

TEST_F(HostWindowTest, WindowClassGoesWithTheLastWindowObject) {
    // The shared window class lives as long as any window object does. Both objects exist before
    // the first window is created, and the class must survive until the second of them is
    // destroyed, then be registered anew for a later one.
    auto first = std::make_unique<HostWindow>(project_);
    auto second = std::make_unique<HostWindow>(project_);
    ASSERT_TRUE(create(*first));
    EXPECT_TRUE(classIsRegistered());

    // The second window's own creation leaves the class alone, and so does
    // the first object going while the second is still there.
    ASSERT_TRUE(second->Create(L"second", Win32Window::Point{0, 0}, Win32Window::Size{10, 10}));
    first.reset();
    EXPECT_TRUE(classIsRegistered());
    // Also checks the surviving window itself, not just the class name it was made from.
    EXPECT_TRUE(IsWindow(second->GetHandle()));

    second.reset();
    EXPECT_FALSE(classIsRegistered());

    // A later object registers it again.
    HostWindow third(project_);
    EXPECT_TRUE(create(third));
    EXPECT_TRUE(classIsRegistered());
}

TEST_F(HostWindowTest, HandsTheProjectPathsToTheEngine) {
    EngineProject project(L"data");
    // Set before the window is built from the project, since the engine gets its arguments during
    // creation.
    project.setEntryArguments({"a", "b c"});
    HostWindow window(project);
    ASSERT_TRUE(create(window));
    // Each path is the project's folder with a fixed name joined by a backslash. They stay
    // relative here; the host passes them on as they are.
    EXPECT_EQ(fake_engine::state().appLibraryPath, L"data\\app.so");
    EXPECT_EQ(fake_engine::state().icuDataPath, L"data\\icudtl.dat");
    EXPECT_EQ(fake_engine::state().assetsPath, L"data\\engine_assets");
    EXPECT_EQ(fake_engine::state().entryArguments, (std::vector<std::string>{"a", "b c"}));
}

} // namespace
