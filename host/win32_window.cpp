#include "win32_window.h"

#include "window_class_registry.h"

#include <quillmarsh/engine.h>

#ifdef _WIN32
#include <dwmapi.h>
#endif

namespace {

// Not in every SDK's dwmapi.h yet.
constexpr DWORD kUseImmersiveDarkMode = 20;

constexpr wchar_t kThemeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kLightThemeValue[] = L"AppsUseLightTheme";

// The Win32Window objects that exist; the window class goes with the last.
int32_t liveWindowCount = 0;

// The smallest window that is still of use, in logical units. A stored
// placement smaller than this (a damaged store) opens at this size.
constexpr int32_t kMinimumWidth = 640;
constexpr int32_t kMinimumHeight = 400;

int32_t Scale(int32_t value, double scale) {
    return static_cast<int32_t>(value * scale);
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// `rect` fitted to the work area of the monitor that holds the most of it,
// or of the nearest one when none does (a monitor that was unplugged).
RECT FitToWorkArea(const RECT& rect) {
    HMONITOR monitor = MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (monitor == nullptr || !GetMonitorInfoW(monitor, &info))
        return rect;
    const double scale = QmGetDpiForMonitor(monitor) / 96.0;
    return FitRectInto(rect, info.rcWork, Scale(kMinimumWidth, scale),
                       Scale(kMinimumHeight, scale));
}

// The frame of the window as the user sees it. Windows 10 and later draw it
// inside the window rectangle, which also holds an invisible resize border;
// the Linux stand-in reports the frame its window manager draws around the
// window rectangle, which is the client area there.
RECT VisibleFrame(HWND window, const RECT& bounds) {
    RECT frame{};
    if (FAILED(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof(frame))))
        return bounds;
    // A window that has never been shown may have no frame on record yet.
    const bool overlaps = frame.left < bounds.right && bounds.left < frame.right &&
                          frame.top < bounds.bottom && bounds.top < frame.bottom;
    const bool usable = frame.left < frame.right && frame.top < frame.bottom && overlaps;
    return usable ? frame : bounds;
}

// GetWindowPlacement gives workspace coordinates: they start at the top-left
// corner of the work area of the primary monitor, the one at (0, 0).
POINT WorkspaceOrigin() {
    MONITORINFO primary{};
    primary.cbSize = sizeof(primary);
    if (!GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &primary))
        return POINT{0, 0};
    return POINT{primary.rcWork.left, primary.rcWork.top};
}

// Lets Windows scale the frame and title bar with the DPI where it can.
void EnableFullDpiSupportIfAvailable(HWND window) {
    HMODULE user32 = LoadLibraryA("User32.dll");
    if (user32 == nullptr)
        return;
    using EnableNonClientDpiScalingFn = BOOL(WINAPI*)(HWND);
    auto* enable = reinterpret_cast<EnableNonClientDpiScalingFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable != nullptr)
        enable(window);
    FreeLibrary(user32);
}

} // namespace

Win32Window::Win32Window() {
    ++liveWindowCount;
}

Win32Window::~Win32Window() {
    --liveWindowCount;
    Destroy();
}

bool Win32Window::Create(const std::wstring& title, const Point& origin, const Size& size) {
    const POINT target{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    const double scale = QmGetDpiForMonitor(monitor) / 96.0;
    const LONG left = Scale(origin.x, scale);
    const LONG top = Scale(origin.y, scale);
    const RECT bounds{left, top, left + Scale(size.width, scale), top + Scale(size.height, scale)};
    return Create(title, WindowPlacement{bounds, false});
}

bool Win32Window::Create(const std::wstring& title, const WindowPlacement& placement) {
    Destroy();
    const wchar_t* className = WindowClassRegistry::GetInstance()->ClassName();
    maximizeWhenShown_ = placement.maximized;
    shown_ = false;
    frameKnown_ = false;

    // The rectangle a window is placed by holds its frame on Windows. Under
    // the Linux stand-in it is the client area, and the window manager adds
    // the frame once the window is shown; it is fitted again then.
    const RECT bounds = FitToWorkArea(placement.normal);
    HWND window =
        CreateWindowExW(0, className, title.c_str(), WS_OVERLAPPEDWINDOW, bounds.left, bounds.top,
                        bounds.right - bounds.left, bounds.bottom - bounds.top, nullptr, nullptr,
                        GetModuleHandleW(nullptr), this);
    if (window == nullptr)
        return false;
    ApplySystemTheme(window);
    KeepFrameInWorkArea();
    return OnCreated();
}

bool Win32Window::Show() {
    const int command = std::exchange(maximizeWhenShown_, false) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    const bool wasVisible = ShowWindow(window_, command) != FALSE;
    shown_ = true;
    KeepFrameInWorkArea();
    return wasVisible;
}

std::optional<WindowPlacement> Win32Window::Placement() const {
    WINDOWPLACEMENT current{};
    current.length = sizeof(current);
    if (window_ == nullptr || !GetWindowPlacement(window_, &current))
        return std::nullopt;
    const POINT origin = WorkspaceOrigin();
    const RECT& workspace = current.rcNormalPosition;
    const RECT normal{workspace.left + origin.x, workspace.top + origin.y,
                      workspace.right + origin.x, workspace.bottom + origin.y};
    // A window closed while minimized opens as it was before that.
    const bool maximized =
        current.showCmd == SW_SHOWMAXIMIZED ||
        (current.showCmd == SW_SHOWMINIMIZED && (current.flags & WPF_RESTORETOMAXIMIZED) != 0);
    return WindowPlacement{normal, maximized};
}

void Win32Window::KeepFrameInWorkArea() {
    if (window_ == nullptr || IsZoomed(window_) || IsIconic(window_))
        return;
    RECT bounds{};
    RECT client{};
    if (!GetWindowRect(window_, &bounds) || !GetClientRect(window_, &client))
        return;
    const RECT frame = VisibleFrame(window_, bounds);
    // On Windows the frame is there from the start: the client area is
    // smaller than the window. The stand-in knows a frame only once the
    // window is shown, and under an X11 window manager once that has framed
    // the mapped window.
    frameKnown_ = !SameRect(frame, bounds) || client.right != bounds.right - bounds.left ||
                  client.bottom != bounds.bottom - bounds.top;
    const RECT fitted = FitToWorkArea(frame);
    if (SameRect(fitted, frame))
        return;
    // The window rectangle keeps its distance to the frame on every side.
    const LONG left = bounds.left + fitted.left - frame.left;
    const LONG top = bounds.top + fitted.top - frame.top;
    const LONG right = bounds.right + fitted.right - frame.right;
    const LONG bottom = bounds.bottom + fitted.bottom - frame.bottom;
    SetWindowPos(window_, nullptr, left, top, right - left, bottom - top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::Destroy() {
    OnDestroying();
    if (window_ != nullptr) {
        DestroyWindow(window_);
        window_ = nullptr;
    }
    if (liveWindowCount == 0)
        WindowClassRegistry::GetInstance()->Unregister();
}

void Win32Window::AttachContent(HWND content) {
    content_ = content;
    SetParent(content, window_);
    const RECT frame = ClientBounds();
    MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
               TRUE);
    SetFocus(content_);
}

RECT Win32Window::ClientBounds() {
    RECT frame{};
    GetClientRect(window_, &frame);
    return frame;
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) noexcept {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* that = static_cast<Win32Window*>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(that));
        EnableFullDpiSupportIfAvailable(window);
        that->window_ = window;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    auto* that = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (that != nullptr)
        return that->HandleMessage(window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wParam,
                                   LPARAM lParam) noexcept {
    switch (message) {
    case WM_DESTROY:
        if (shown_ && placementSaver_) {
            if (const std::optional<WindowPlacement> placement = Placement())
                placementSaver_(*placement);
        }
        window_ = nullptr;
        Destroy();
        if (quitWhenClosed_)
            PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE: {
        const RECT frame = ClientBounds();
        if (content_ != nullptr)
            MoveWindow(content_, frame.left, frame.top, frame.right - frame.left,
                       frame.bottom - frame.top, TRUE);
        return 0;
    }
    case WM_ACTIVATE:
        // An X11 window manager frames a window after it is mapped, and
        // activates it after that: the first time the frame can be seen.
        if (shown_ && !frameKnown_ && LOWORD(wParam) != WA_INACTIVE)
            KeepFrameInWorkArea();
        if (content_ != nullptr)
            SetFocus(content_);
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        ApplySystemTheme(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

bool Win32Window::OnCreated() {
    return true;
}

void Win32Window::OnDestroying() {}

void ApplySystemTheme(HWND window) {
    DWORD lightTheme = 0;
    DWORD size = sizeof(lightTheme);
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kThemeKey, kLightThemeValue,
                                        RRF_RT_REG_DWORD, nullptr, &lightTheme, &size);
    if (status != ERROR_SUCCESS)
        return;
    BOOL dark = lightTheme == 0 ? TRUE : FALSE;
    DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &dark, sizeof(dark));
}
