// Window classes and windows over Qt widgets, monitors over Qt's screens.

#include "native_window.h"
#include "process_state.h"

#include <qm_win32/qt_bridge.h>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

using qm::win32::handleFromWidget;
using qm::win32::widgetFromHandle;
using qm::win32::detail::NativeWindow;
using qm::win32::detail::pixelRatioOf;
using qm::win32::detail::setLastErrorValue;

namespace {

// What CreateWindowExW needs from a registered class. The icon is the address of a QIcon, as
// LoadIconW returns it, and is not owned here.
struct WindowClass {
    WNDPROC procedure = nullptr;
    HICON icon = nullptr;
};

std::map<std::wstring, WindowClass>& windowClasses() {
    static std::map<std::wstring, WindowClass> classes;
    return classes;
}

// Null for a dead handle and also for a live widget that is not a NativeWindow, such as a plain Qt
// widget whose handle was given out. Such widgets have no window procedure.
NativeWindow* nativeWindowFromHandle(HWND window) {
    return qobject_cast<NativeWindow*>(widgetFromHandle(window));
}

int toPhysical(int logical, qreal ratio) {
    return static_cast<int>(std::lround(logical * ratio));
}
int toLogical(int physical, qreal ratio) {
    return static_cast<int>(std::lround(physical / ratio));
}

// Uses the ratio of the screen the widget is on now, not of the one the coordinates may lie on.
// Each value is rounded by itself: at ratio 1.5, x 100 becomes 67 and width 300 becomes 200.
QRect logicalRect(const QWidget* widget, int x, int y, int width, int height) {
    const qreal ratio = pixelRatioOf(widget);
    return {toLogical(x, ratio), toLogical(y, ratio), toLogical(width, ratio),
            toLogical(height, ratio)};
}

void fillRect(LPRECT rect, const QRect& logical, qreal ratio) {
    rect->left = toPhysical(logical.left(), ratio);
    rect->top = toPhysical(logical.top(), ratio);
    // Built from the width because QRect::right() is the last column inside, while a RECT's right
    // edge lies just outside. Left 10 and width 100 at ratio 1.5 give 15 and 165.
    rect->right = rect->left + toPhysical(logical.width(), ratio);
    rect->bottom = rect->top + toPhysical(logical.height(), ratio);
}

QRect physicalRect(const QRect& logical, qreal ratio) {
    return {toPhysical(logical.x(), ratio), toPhysical(logical.y(), ratio),
            toPhysical(logical.width(), ratio), toPhysical(logical.height(), ratio)};
}

// Far beyond any screen, and small enough that QRect's sums stay in range.
int clampCoordinate(LONG value) {
    // The limit is 268435456 either way, so the difference of two clamped values is at most
    // 536870912 and fits an int.
    return std::clamp<LONG>(value, -(1 << 28), 1 << 28);
}

// The frame a window manager draws around a top-level window, as far as Qt
// has been told it: none before the window has a platform window, and under
// X11 none until the window manager has framed it.
QMargins frameMarginsOf(const QWidget* widget) {
    const QWindow* window = widget->isWindow() ? widget->windowHandle() : nullptr;
    if (window == nullptr || window->handle() == nullptr)
        return {};
    return window->frameMargins();
}

// The screen that holds the largest part of `physical`; when none holds any
// of it, the one `flags` asks for.
QScreen* screenFor(const QRect& physical, DWORD flags) {
    // One pass finds both candidates: the largest overlap and the shortest distance. The
    // comparisons are strict, so on a tie the screen that comes first in Qt's list wins.
    QScreen* largest = nullptr;
    qint64 largestArea = 0;
    QScreen* nearest = nullptr;
    qint64 nearestDistance = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect area = physicalRect(screen->geometry(), screen->devicePixelRatio());
        const QRect common = area.intersected(physical);
        // Widened before multiplying, since the area of a huge rectangle does not fit an int.
        const qint64 commonArea = qint64{common.width()} * common.height();
        if (!common.isEmpty() && commonArea > largestArea) {
            largest = screen;
            largestArea = commonArea;
        }
        // The gap between the rectangles along one axis, or zero where they overlap. For a screen
        // with columns 0 to 1919 and a point at 2000 it is 81.
        const qint64 dx = std::max({qint64{area.left()} - physical.right(), qint64{0},
                                    qint64{physical.left()} - area.right()});
        const qint64 dy = std::max({qint64{area.top()} - physical.bottom(), qint64{0},
                                    qint64{physical.top()} - area.bottom()});
        // The squared distance orders the screens as the real one would, so no root is needed.
        const qint64 distance = dx * dx + dy * dy;
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = screen;
            nearestDistance = distance;
        }
    }
    if (largest != nullptr)
        return largest;
    if (flags == MONITOR_DEFAULTTOPRIMARY)
        return QGuiApplication::primaryScreen();
    if (flags == MONITOR_DEFAULTTONEAREST)
        return nearest;
    // Any other flag value means that a rectangle off all screens has no monitor.
    return nullptr;
}

// Workspace coordinates, which GetWindowPlacement gives as on Windows, start
// at the top-left corner of the primary monitor's work area; the primary
// monitor is the one at (0, 0) there.
QPoint workspaceOrigin() {
    // Looks for the screen that covers (0, 0) and falls back to Qt's primary screen when none
    // does.
    const QScreen* primary = screenFor(QRect(0, 0, 1, 1), MONITOR_DEFAULTTOPRIMARY);
    if (primary == nullptr)
        return {};
    const qreal ratio = primary->devicePixelRatio();
    const QPoint corner = primary->availableGeometry().topLeft();
    // With a panel of 28 logical pixels along the top of a screen at (0, 0) and ratio 2, the
    // origin is (0, 56).
    return {toPhysical(corner.x(), ratio), toPhysical(corner.y(), ratio)};
}

// Icons: resource identifiers name PNG files that the program embeds with
// Qt's resource system as ":/win32/icon/<id>.png".
std::map<int, QIcon>& loadedIcons() {
    // Handles are addresses of the icons in this map. Map nodes do not move when others are added,
    // so the handles stay valid; a container that relocates its elements would break them.
    static std::map<int, QIcon> icons;
    return icons;
}

} // namespace

extern "C" {

ATOM WINAPI RegisterClassW(const WNDCLASSW* wndClass) {
    if (wndClass == nullptr || wndClass->lpszClassName == nullptr ||
        wndClass->lpfnWndProc == nullptr) {
        setLastErrorValue(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // emplace leaves an existing class as it is, so registering a name twice fails and keeps the
    // first procedure.
    auto [it, inserted] = windowClasses().emplace(
        wndClass->lpszClassName, WindowClass{wndClass->lpfnWndProc, wndClass->hIcon});
    if (!inserted) {
        setLastErrorValue(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // At least 0xC001 after the first class, so it cannot be mistaken for the 0 of a failure.
    // Windows are created by class name, not by this number.
    return static_cast<ATOM>(0xC000 + windowClasses().size());
}

BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE) {
    // Windows already created keep working, because each holds its own copy of the procedure
    // pointer.
    if (className == nullptr || windowClasses().erase(className) == 0) {
        setLastErrorValue(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    return TRUE;
}

HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                            int x, int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
    // A null name takes the same path as an unknown one.
    const auto found = className ? windowClasses().find(className) : windowClasses().end();
    if (found == windowClasses().end()) {
        setLastErrorValue(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // Qt requires the application object before the first widget is constructed.
    qm::win32::ensureApplication();
    auto* window = new NativeWindow(found->second.procedure);
    // Registered before the first message, since the procedure receives this handle and may pass
    // it to other functions while handling WM_NCCREATE.
    const HWND handle = handleFromWidget(window);
    if (windowName != nullptr)
        window->setWindowTitle(QString::fromWCharArray(windowName));
    // The handle is dereferenced as a QIcon, so the class must have been registered with an icon
    // from LoadIconW or with none.
    if (found->second.icon != nullptr)
        window->setWindowIcon(*reinterpret_cast<QIcon*>(found->second.icon));
    // Only x and width are compared with the default marker; if either has it, the whole rectangle
    // is ignored and Qt chooses the placement.
    if (x != CW_USEDEFAULT && width != CW_USEDEFAULT)
        window->setGeometry(logicalRect(window, x, y, width, height));

    // The members come in the reverse order of this function's parameters. The coordinates are
    // passed on as given, in physical pixels, and the structure is valid only while the two
    // creation messages are handled.
    CREATESTRUCTW create{param, instance, menu,        parent,     height,    width,
                         y,     x,        LONG(style), windowName, className, exStyle};
    const auto createParam = reinterpret_cast<LPARAM>(&create);
    if (window->send(WM_NCCREATE, 0, createParam) == FALSE) {
        // Set before deleting, so that events raised by the deletion do not reach a procedure that
        // has refused the window. No WM_DESTROY is sent in this case.
        window->destroying = true;
        delete window;
        return nullptr;
    }
    // By now the procedure has accepted WM_NCCREATE, so a refusal goes through DestroyWindow,
    // which lets it clean up in WM_DESTROY and WM_NCDESTROY.
    if (window->send(WM_CREATE, 0, createParam) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // A hidden widget gets no resize event yet, so the first WM_SIZE is sent from here, after
    // WM_CREATE has had the chance to set up what the size handler uses.
    window->reportSize();
    if ((style & WS_VISIBLE) != 0)
        ShowWindow(handle, SW_SHOW);
    return handle;
}

BOOL WINAPI DestroyWindow(HWND window) {
    QWidget* widget = widgetFromHandle(window);
    if (widget == nullptr) {
        setLastErrorValue(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (auto* native = qobject_cast<NativeWindow*>(widget)) {
        // Covers a nested call that arrives while the window is being hidden below, when the
        // handle is still live.
        if (native->destroying)
            return TRUE;
        // Both messages go out while destroying is still false, so the procedure can still read
        // its user data and send messages to the window. The flag comes before hide, whose events
        // must no longer be forwarded.
        native->send(WM_DESTROY, 0, 0);
        native->send(WM_NCDESTROY, 0, 0);
        native->destroying = true;
        native->hide();
        // The window may be destroyed from inside one of its own event
        // handlers (closing it), so the widget goes when control is back in
        // the event loop. Its handle is invalid from now on.
        qm::win32::detail::forgetHandle(native);
        native->deleteLater();
        return TRUE;
    }
    // Other widgets have no procedure to notify and are deleted at once; their destroyed signal
    // removes the handle from the live set.
    delete widget;
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window) {
    return widgetFromHandle(window) != nullptr ? TRUE : FALSE;
}

LRESULT WINAPI DefWindowProcW(HWND window, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_NCCREATE:
        // Creation stops on FALSE, so a procedure that leaves this message to the default handling
        // gets its window.
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    default:
        // For WM_CREATE, too, 0 means success; only -1 would stop the creation.
        return 0;
    }
}

LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* native = nativeWindowFromHandle(window);
    // DispatchMessageW ends here as well, so a posted message whose window has gone in the
    // meantime is dropped with result 0.
    if (native == nullptr || native->destroying)
        return 0;
    return native->send(message, wParam, lParam);
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND window, int index) {
    auto* native = nativeWindowFromHandle(window);
    if (native == nullptr || index != GWLP_USERDATA) {
        setLastErrorValue(native == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A stored 0 looks like a failure. Success leaves the last error alone, so a caller that must
    // tell them apart has to clear it first.
    return native->userData;
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
    auto* native = nativeWindowFromHandle(window);
    if (native == nullptr || index != GWLP_USERDATA) {
        setLastErrorValue(native == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return 0;
    }
    const LONG_PTR previous = native->userData;
    native->userData = value;
    return previous;
}

HWND WINAPI SetParent(HWND child, HWND newParent) {
    QWidget* widget = widgetFromHandle(child);
    // A null new parent is a valid request for a top-level window; a handle that is not live is an
    // error and must not be treated as that request.
    QWidget* parent = newParent ? widgetFromHandle(newParent) : nullptr;
    if (widget == nullptr || (newParent != nullptr && parent == nullptr)) {
        setLastErrorValue(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    QWidget* previous = widget->parentWidget();
    // Qt hides a widget as part of changing its parent, which is why it is shown again below.
    widget->setParent(parent);
    // A child window keeps its visible style when it moves to another parent;
    // it appears whenever the parent does.
    if (parent != nullptr)
        widget->show();
    // Null also comes back on success when the widget had no parent before.
    return previous ? handleFromWidget(previous) : nullptr;
}

HWND WINAPI GetParent(HWND window) {
    QWidget* widget = widgetFromHandle(window);
    // handleFromWidget adds the parent to the live set if needed, so the returned handle is
    // accepted by the other functions even for a widget that was not created here.
    return widget && widget->parentWidget() ? handleFromWidget(widget->parentWidget()) : nullptr;
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    QWidget* widget = widgetFromHandle(window);
    if (widget == nullptr) {
        setLastErrorValue(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // For a top-level window this places the client area, with the frame outside it; for a child
    // the position is relative to the parent.
    widget->setGeometry(logicalRect(widget, x, y, width, height));
    // Reports the size of a hidden window at once. If setGeometry has already led to a resize
    // event, the size is known and nothing is sent twice.
    if (auto* native = qobject_cast<NativeWindow*>(widget))
        native->reportSize();
    if (repaint)
        widget->update();
    return TRUE;
}

BOOL WINAPI SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
    QWidget* widget = widgetFromHandle(window);
    if (widget == nullptr) {
        setLastErrorValue(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The whole rectangle is converted first and the flags then choose which half is used. With
    // SWP_NOMOVE and 300x150 at ratio 1.5, the corner stays and the size becomes 200x100.
    const QRect wanted = logicalRect(widget, x, y, width, height);
    // The client area, as for MoveWindow: QWidget::move would put a window's
    // frame at the position.
    QRect placed = widget->geometry();
    if ((flags & SWP_NOMOVE) == 0)
        placed.moveTopLeft(wanted.topLeft());
    if ((flags & SWP_NOSIZE) == 0)
        placed.setSize(wanted.size());
    widget->setGeometry(placed);
    // Needed for hidden windows, as in MoveWindow.
    if (auto* native = qobject_cast<NativeWindow*>(widget))
        native->reportSize();
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND window, int command) {
    QWidget* widget = widgetFromHandle(window);
    if (widget == nullptr)
        return FALSE;
    // Read before the command runs, because the result tells whether the window was visible
    // earlier, not whether the call succeeded.
    const bool wasVisible = widget->isVisible();
    switch (command) {
    case SW_HIDE:
        widget->hide();
        break;
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        widget->showNormal();
        break;
    case SW_SHOWMAXIMIZED:
        widget->showMaximized();
        break;
    case SW_SHOWMINIMIZED:
        widget->showMinimized();
        break;
    // Includes SW_SHOW. Plain show keeps a maximized or minimized state, while showNormal above
    // would clear it.
    default:
        widget->show();
        break;
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL WINAPI IsWindowVisible(HWND window) {
    QWidget* widget = widgetFromHandle(window);
    return widget != nullptr && widget->isVisible() ? TRUE : FALSE;
}

BOOL WINAPI IsZoomed(HWND window) {
    QWidget* widget = widgetFromHandle(window);
    return widget != nullptr && widget->isMaximized() ? TRUE : FALSE;
}

BOOL WINAPI IsIconic(HWND window) {
    QWidget* widget = widgetFromHandle(window);
    return widget != nullptr && widget->isMinimized() ? TRUE : FALSE;
}

BOOL WINAPI GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    QWidget* widget = widgetFromHandle(window);
    // The caller must fill in length beforehand. The handle is judged first when the error code is
    // chosen.
    if (widget == nullptr || placement == nullptr || placement->length != sizeof(WINDOWPLACEMENT)) {
        setLastErrorValue(widget == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Qt::WindowStates state = widget->windowState();
    const bool minimized = state.testFlag(Qt::WindowMinimized);
    const bool maximized = state.testFlag(Qt::WindowMaximized);
    // Qt can hold both states at once: a window minimized while maximized reports SW_SHOWMINIMIZED
    // with the flag that it returns to maximized.
    placement->flags = minimized && maximized ? WPF_RESTORETOMAXIMIZED : 0;
    placement->showCmd = minimized   ? SW_SHOWMINIMIZED
                         : maximized ? SW_SHOWMAXIMIZED
                                     : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    // Qt keeps the geometry of the normal state while a window is maximized;
    // it has none for a window that was never in the normal state.
    QRect normal = widget->isWindow() ? widget->normalGeometry() : QRect();
    if (!normal.isValid())
        normal = widget->geometry();
    fillRect(&placement->rcNormalPosition, normal, pixelRatioOf(widget));
    const QPoint origin = workspaceOrigin();
    // Both pairs of edges move by the same amount, so the size is unchanged. With origin (0, 56),
    // a top of 156 becomes 100.
    placement->rcNormalPosition.left -= origin.x();
    placement->rcNormalPosition.top -= origin.y();
    placement->rcNormalPosition.right -= origin.x();
    placement->rcNormalPosition.bottom -= origin.y();
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
    QWidget* widget = widgetFromHandle(window);
    if (widget == nullptr || rect == nullptr) {
        setLastErrorValue(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The corner is (0, 0), so right and bottom are the size itself: 800x600 at ratio 1.5 gives
    // 1200 and 900.
    fillRect(rect, QRect(QPoint(0, 0), widget->size()), pixelRatioOf(widget));
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
    QWidget* widget = widgetFromHandle(window);
    if (widget == nullptr || rect == nullptr) {
        setLastErrorValue(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A child's geometry is relative to its parent, so its corner is mapped to the screen. A
    // top-level window uses its geometry directly, which leaves out the frame.
    const QRect onScreen(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    fillRect(rect, widget->isWindow() ? widget->geometry() : onScreen, pixelRatioOf(widget));
    return TRUE;
}

HWND WINAPI SetFocus(HWND window) {
    // Read before the focus moves. A null or dead handle changes nothing and still returns the
    // current focus.
    QWidget* previous = QApplication::focusWidget();
    if (QWidget* widget = widgetFromHandle(window))
        widget->setFocus(Qt::OtherFocusReason);
    return previous ? handleFromWidget(previous) : nullptr;
}

HWND WINAPI GetFocus(void) {
    QWidget* focused = QApplication::focusWidget();
    return focused ? handleFromWidget(focused) : nullptr;
}

int WINAPI GetWindowTextW(HWND window, LPWSTR text, int maxCount) {
    QWidget* widget = widgetFromHandle(window);
    if (widget == nullptr || text == nullptr || maxCount <= 0)
        return 0;
    const std::wstring title = widget->windowTitle().toStdWString();
    // Keeps one place for the terminator: with room for 4, the title "Hello" is cut to "Hel" and
    // the result is 3.
    const int count = std::min(static_cast<int>(title.size()), maxCount - 1);
    title.copy(text, count);
    text[count] = L'\0';
    return count;
}

HICON WINAPI LoadIconW(HINSTANCE, LPCWSTR name) {
    if (!IS_INTRESOURCE(name))
        return nullptr;
    qm::win32::ensureApplication();
    // For a resource identifier the pointer value is itself the number and must not be
    // dereferenced.
    const int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
    const QString path = QStringLiteral(":/win32/icon/%1.png").arg(id);
    auto& icons = loadedIcons();
    auto it = icons.find(id);
    if (it == icons.end()) {
        // QIcon would accept a missing file without complaint, so existence is checked first.
        // Failures are not stored, and a later call looks again.
        if (!QFile::exists(path)) {
            setLastErrorValue(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        it = icons.emplace(id, QIcon(path)).first;
    }
    // The map keeps ownership, so repeated calls for one identifier return the same handle.
    return reinterpret_cast<HICON>(&it->second);
}

HCURSOR WINAPI LoadCursorW(HINSTANCE, LPCWSTR name) {
    // The arrow is Qt's default cursor; any non-null value stands for it.
    static int arrow = 0;
    return name == IDC_ARROW ? reinterpret_cast<HCURSOR>(&arrow) : nullptr;
}

HMONITOR WINAPI MonitorFromPoint(POINT point, DWORD flags) {
    qm::win32::ensureApplication();
    // A point is treated as a rectangle of one pixel, which has an area of 1 on the screen that
    // contains it.
    return reinterpret_cast<HMONITOR>(screenFor(QRect(point.x, point.y, 1, 1), flags));
}

HMONITOR WINAPI MonitorFromRect(LPCRECT rect, DWORD flags) {
    if (rect == nullptr) {
        setLastErrorValue(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    qm::win32::ensureApplication();
    // Clamped before the subtraction below, where the distance between two extreme edges would
    // overflow.
    const int left = clampCoordinate(rect->left);
    const int top = clampCoordinate(rect->top);
    // An empty rectangle still lies somewhere: at its top-left corner.
    const QRect physical(left, top, std::max(clampCoordinate(rect->right) - left, 1),
                         std::max(clampCoordinate(rect->bottom) - top, 1));
    return reinterpret_cast<HMONITOR>(screenFor(physical, flags));
}

BOOL WINAPI GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info) {
    // The handle is compared with the screens present now, so one kept from a monitor since
    // unplugged fails here.
    const QScreen* screen = qm::win32::screenFromMonitor(monitor);
    // cbSize must be set by the caller. A larger structure is accepted, but only the members of
    // MONITORINFO are filled.
    if (screen == nullptr || info == nullptr || info->cbSize < sizeof(MONITORINFO)) {
        setLastErrorValue(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const qreal ratio = screen->devicePixelRatio();
    fillRect(&info->rcMonitor, screen->geometry(), ratio);
    fillRect(&info->rcWork, screen->availableGeometry(), ratio);
    info->dwFlags = screen == QGuiApplication::primaryScreen() ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

// The window manager draws the frame; this is where it lies around the
// window's client area, as far as Qt has been told it.
HRESULT WINAPI DwmGetWindowAttribute(HWND window, DWORD attribute, LPVOID value, DWORD valueSize) {
    // Errors are told through the HRESULT alone, and the last-error value stays as it was.
    QWidget* widget = widgetFromHandle(window);
    if (widget == nullptr || value == nullptr || attribute != DWMWA_EXTENDED_FRAME_BOUNDS ||
        valueSize != sizeof(RECT))
        return E_INVALIDARG;
    // Around the geometry the window procedure set rather than the platform's
    // report of it, which may still be on its way: the frame goes with
    // GetWindowRect.
    const QRect frame = widget->isWindow()
                            ? widget->geometry().marginsAdded(frameMarginsOf(widget))
                            : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    // With ratio 1, a client area of 800x600 at (100, 130) and margins of 30 on top and 1 on the
    // other sides give left 99, top 100, right 901 and bottom 731.
    fillRect(static_cast<RECT*>(value), frame, pixelRatioOf(widget));
    return S_OK;
}

} // extern "C"
