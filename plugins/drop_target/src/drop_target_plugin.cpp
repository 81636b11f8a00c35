/*
 * Finds the registrar's view and turns on file drops for it, through window messages on Windows
 * and a Qt event filter elsewhere.
 */
#include <drop_target/drop_target_plugin.h>

#ifdef _WIN32
#include "windows_file_drop.h"
#else
#include "file_drop_forwarder.h"

#include <qm_win32/qt_bridge.h>
#endif

void DropTargetPluginRegisterWithRegistrar(QmPluginRegistrarRef registrar) {
    QmViewRef view = QmPluginRegistrarGetView(registrar);
    if (view == nullptr)
        return;
#ifdef _WIN32
    qm::plugins::AcceptFileDrops(view);
#else
    // The widget becomes the forwarder's QObject parent and so deletes it.
    if (QWidget* widget = qm::win32::widgetFromHandle(QmViewGetHWND(view)))
        new qm::plugins::FileDropForwarder(widget);
#endif
}
