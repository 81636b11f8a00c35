// Window classes and windows over Qt widgets.

#include "native_window.h"
#include "process_state.h"

#include <qm_win32/qt_bridge.h>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

#include <cmath>
#include <map>
#include <string>

using qm::win32::handleFromWidget;
using qm::win32::widgetFromHandle;
using qm::win32::detail::NativeWindow;
using qm::win32::detail::pixelRatioOf;
using qm::win32::detail::setLastErrorValue;

namespace {

struct WindowClass {
    WNDPROC procedure = nullptr;
    HICON icon = nullptr;
};

std::map<std::wstring, WindowClass>& windowClasses() {
    static std::map<std::wstring, WindowClass> classes;
    return classes;
}

NativeWindow* nativeWindowFromHandle(HWND window) {
    return qobject_cast<NativeWindow*>(widgetFromHandle(window));
}

int toPhysical(int logical, qreal ratio) {
    return static_cast<int>(std::lround(logical * ratio));
}
int toLogical(int physical, qreal ratio) {
    return static_cast<int>(std::lround(physical / ratio));
}

QRect logicalRect(const QWidget* widget, int x, int y, int width, int height) {
    const qreal ratio = pixelRatioOf(widget);
    return {toLogical(x, ratio), toLogical(y, ratio), toLogical(width, ratio),
            toLogical(height, ratio)};
}

void fillRect(LPRECT rect, const QRect& logical, qreal ratio) {
    rect->left = toPhysical(logical.left(), ratio);
    rect->top = toPhysical(logical.top(), ratio);
    rect->right = rect->left + toPhysical(logical.width(), ratio);
    rect->bottom = rect->top + toPhysical(logical.height(), ratio);
}

// Icons: resource identifiers name PNG files that the program embeds with
// Qt's resource system as ":/win32/icon/<id>.png".
std::map<int, QIcon>& loadedIcons() {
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
    auto [it, inserted] = windowClasses().emplace(
        wndClass->lpszClassName, WindowClass{wndClass->lpfnWndProc, wndClass->hIcon});
    if (!inserted) {
        setLastErrorValue(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    return static_cast<ATOM>(0xC000 + windowClasses().size());
}

BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE) {
    if (className == nullptr || windowClasses().erase(className) == 0) {
        setLastErrorValue(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    return TRUE;
}

HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                            int x, int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
    const auto found = className ? windowClasses().find(className) : windowClasses().end();
    if (found == windowClasses().end()) {
        setLastErrorValue(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    qm::win32::ensureApplication();
    auto* window = new NativeWindow(found->second.procedure);
    const HWND handle = handleFromWidget(window);
    if (windowName != nullptr)
        window->setWindowTitle(QString::fromWCharArray(windowName));
    if (found->second.icon != nullptr)
        window->setWindowIcon(*reinterpret_cast<QIcon*>(found->second.icon));
    if (x != CW_USEDEFAULT && width != CW_USEDEFAULT)
        window->setGeometry(logicalRect(window, x, y, width, height));

    CREATESTRUCTW create{param, instance, menu,        parent,     height,    width,
                         y,     x,        LONG(style), windowName, className, exStyle};
    const auto createParam = reinterpret_cast<LPARAM>(&create);
    if (window->send(WM_NCCREATE, 0, createParam) == FALSE) {
        window->destroying = true;
        delete window;
        return nullptr;
    }
    if (window->send(WM_CREATE, 0, createParam) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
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
        if (native->destroying)
            return TRUE;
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
    delete widget;
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window) {
    return widgetFromHandle(window) != nullptr ? TRUE : FALSE;
}

LRESULT WINAPI DefWindowProcW(HWND window, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    default:
        return 0;
    }
}

LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* native = nativeWindowFromHandle(window);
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
    QWidget* parent = newParent ? widgetFromHandle(newParent) : nullptr;
    if (widget == nullptr || (newParent != nullptr && parent == nullptr)) {
        setLastErrorValue(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    QWidget* previous = widget->parentWidget();
    widget->setParent(parent);
    // A child window keeps its visible style when it moves to another parent;
    // it appears whenever the parent does.
    if (parent != nullptr)
        widget->show();
    return previous ? handleFromWidget(previous) : nullptr;
}

HWND WINAPI GetParent(HWND window) {
    QWidget* widget = widgetFromHandle(window);
    return widget && widget->parentWidget() ? handleFromWidget(widget->parentWidget()) : nullptr;
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    QWidget* widget = widgetFromHandle(window);
    if (widget == nullptr) {
        setLastErrorValue(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    widget->setGeometry(logicalRect(widget, x, y, width, height));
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
    const QRect wanted = logicalRect(widget, x, y, width, height);
    if ((flags & SWP_NOMOVE) == 0)
        widget->move(wanted.topLeft());
    if ((flags & SWP_NOSIZE) == 0)
        widget->resize(wanted.size());
    if (auto* native = qobject_cast<NativeWindow*>(widget))
        native->reportSize();
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND window, int command) {
    QWidget* widget = widgetFromHandle(window);
    if (widget == nullptr)
        return FALSE;
    const bool wasVisible = widget->isVisible();
    switch (command) {
    case SW_HIDE:
        widget->hide();
        break;
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        widget->showNormal();
        break;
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

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
    QWidget* widget = widgetFromHandle(window);
    if (widget == nullptr || rect == nullptr) {
        setLastErrorValue(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    fillRect(rect, QRect(QPoint(0, 0), widget->size()), pixelRatioOf(widget));
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
    QWidget* widget = widgetFromHandle(window);
    if (widget == nullptr || rect == nullptr) {
        setLastErrorValue(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const QRect onScreen(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    fillRect(rect, widget->isWindow() ? widget->geometry() : onScreen, pixelRatioOf(widget));
    return TRUE;
}

HWND WINAPI SetFocus(HWND window) {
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
    const int count = std::min(static_cast<int>(title.size()), maxCount - 1);
    title.copy(text, count);
    text[count] = L'\0';
    return count;
}

HICON WINAPI LoadIconW(HINSTANCE, LPCWSTR name) {
    if (!IS_INTRESOURCE(name))
        return nullptr;
    qm::win32::ensureApplication();
    const int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
    const QString path = QStringLiteral(":/win32/icon/%1.png").arg(id);
    auto& icons = loadedIcons();
    auto it = icons.find(id);
    if (it == icons.end()) {
        if (!QFile::exists(path)) {
            setLastErrorValue(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        it = icons.emplace(id, QIcon(path)).first;
    }
    return reinterpret_cast<HICON>(&it->second);
}

HCURSOR WINAPI LoadCursorW(HINSTANCE, LPCWSTR name) {
    // The arrow is Qt's default cursor; any non-null value stands for it.
    static int arrow = 0;
    return name == IDC_ARROW ? reinterpret_cast<HCURSOR>(&arrow) : nullptr;
}

HMONITOR WINAPI MonitorFromPoint(POINT point, DWORD flags) {
    qm::win32::ensureApplication();
    QScreen* best = nullptr;
    double bestDistance = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const qreal ratio = screen->devicePixelRatio();
        const QRect g = screen->geometry();
        const QRect physical(toPhysical(g.x(), ratio), toPhysical(g.y(), ratio),
                             toPhysical(g.width(), ratio), toPhysical(g.height(), ratio));
        if (physical.contains(point.x, point.y))
            return reinterpret_cast<HMONITOR>(screen);
        const double dx = std::max({physical.left() - point.x, 0, point.x - physical.right()});
        const double dy = std::max({physical.top() - point.y, 0, point.y - physical.bottom()});
        const double distance = dx * dx + dy * dy;
        if (best == nullptr || distance < bestDistance) {
            best = screen;
            bestDistance = distance;
        }
    }
    if (flags == MONITOR_DEFAULTTOPRIMARY)
        return reinterpret_cast<HMONITOR>(QGuiApplication::primaryScreen());
    if (flags == MONITOR_DEFAULTTONEAREST)
        return reinterpret_cast<HMONITOR>(best);
    return nullptr;
}

} // extern "C"
