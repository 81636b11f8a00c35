#include "process_state.h"

#include <qm_win32/qt_bridge.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <unordered_set>

// A window handle is the address of its widget. The set of live widgets
// guards against handles of windows that are gone, as Windows does.
namespace qm::win32 {
namespace {

std::unordered_set<QWidget*>& liveWidgets() {
    static std::unordered_set<QWidget*> widgets;
    return widgets;
}

} // namespace

HWND handleFromWidget(QWidget* widget) {
    if (widget == nullptr)
        return nullptr;
    auto& widgets = liveWidgets();
    if (widgets.insert(widget).second)
        QObject::connect(widget, &QObject::destroyed, [widget] { liveWidgets().erase(widget); });
    return reinterpret_cast<HWND>(widget);
}

QWidget* widgetFromHandle(HWND window) {
    auto* widget = reinterpret_cast<QWidget*>(window);
    return liveWidgets().count(widget) != 0 ? widget : nullptr;
}

QScreen* screenFromMonitor(HMONITOR monitor) {
    auto* screen = reinterpret_cast<QScreen*>(monitor);
    return QGuiApplication::screens().contains(screen) ? screen : nullptr;
}

namespace detail {
void forgetHandle(QWidget* widget) {
    liveWidgets().erase(widget);
}
} // namespace detail

} // namespace qm::win32
