/*
 * Turns Qt events of a top-level widget into window messages for the window procedure given at
 * construction. Each message goes through send, so the procedure runs synchronously inside the Qt
 * handler that raised it. Once destroying is set the handlers stay silent, because the widget can
 * outlive the messages that told the procedure it was gone. Sizes and suggested rectangles leave
 * here in physical pixels, scaled by the screen's ratio.
 */
#include "native_window.h"

#include <QCloseEvent>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace qm::win32::detail {

qreal pixelRatioOf(const QWidget* widget) {
    if (const QScreen* screen = widget->screen())
        return screen->devicePixelRatio();
    return 1.0;
}

NativeWindow::NativeWindow(WNDPROC procedure) : procedure_(procedure) {
    // Deletion belongs to DestroyWindow, so Qt must not delete the widget when it closes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    devicePixelRatio_ = pixelRatioOf(this);
}

LRESULT NativeWindow::send(UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure_(handle(), message, wParam, lParam);
}

void NativeWindow::closeEvent(QCloseEvent* event) {
    // Closing is the window procedure's decision: the default handling of
    // WM_CLOSE destroys the window.
    event->ignore();
    if (!destroying)
        send(WM_CLOSE, 0, 0);
}

void NativeWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    reportSize();
}

void NativeWindow::reportSize() {
    if (destroying || size() == reportedSize_)
        return;
    // Stored before sending, so a procedure that resizes the window during WM_SIZE causes a nested
    // report only for a different size.
    reportedSize_ = size();
    const qreal ratio = pixelRatioOf(this);
    // A logical width of 801 at ratio 1.25 is 1001.25 and is reported as 1001.
    const auto width = static_cast<WORD>(std::lround(size().width() * ratio));
    const auto height = static_cast<WORD>(std::lround(size().height() * ratio));
    send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
}

void NativeWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (destroying)
        return;
    switch (event->type()) {
    case QEvent::ActivationChange:
        send(WM_ACTIVATE, isActiveWindow() ? WA_ACTIVE : WA_INACTIVE, 0);
        break;
    case QEvent::ThemeChange:
        send(WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
        break;
    default:
        break;
    }
}

bool NativeWindow::event(QEvent* event) {
    if (!destroying) {
        if (event->type() == QEvent::ApplicationFontChange)
            send(WM_FONTCHANGE, 0, 0);
        else if (event->type() == QEvent::WinIdChange)
            watchScreenChanges();
    }
    return QWidget::event(event);
}

void NativeWindow::watchScreenChanges() {
    // A platform window exists only after WinIdChange, which can come again; the unique connection
    // keeps one screen change from being reported twice.
    if (QWindow* window = windowHandle())
        connect(window, &QWindow::screenChanged, this, &NativeWindow::onScreenChanged,
                Qt::UniqueConnection);
}

// Moving to a screen of another scale: like Windows, suggest the rectangle
// scaled to the new DPI and let the window procedure decide.
void NativeWindow::onScreenChanged(QScreen* screen) {
    if (screen == nullptr || destroying)
        return;
    const qreal newRatio = screen->devicePixelRatio();
    if (qFuzzyCompare(newRatio, devicePixelRatio_))
        return;
    const QRect logical = geometry();
    RECT suggested{static_cast<LONG>(std::lround(logical.x() * newRatio)),
                   static_cast<LONG>(std::lround(logical.y() * newRatio)), 0, 0};
    // At ratio 1.5, a logical 800x600 at (100, 50) becomes left 150, top 75, right 1350, bottom
    // 975.
    suggested.right = suggested.left + static_cast<LONG>(std::lround(logical.width() * newRatio));
    suggested.bottom = suggested.top + static_cast<LONG>(std::lround(logical.height() * newRatio));
    devicePixelRatio_ = newRatio;
    const auto dpi = static_cast<WORD>(std::lround(96 * newRatio));
    // The rectangle lives on this stack frame, so the procedure may use the pointer only during
    // the call.
    send(WM_DPICHANGED, MAKELONG(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

} // namespace qm::win32::detail
