/*
 * Stands in for the engine behind its C interface, so that the host can be driven step by step in
 * one process. Calls from the host are recorded in one shared State, mostly as text events in the
 * order they arrive, and the test sets flags there to make creation fail or messages be taken.
 * Nothing is drawn: the next-frame callback is merely kept until presentFrame() runs it. As the
 * state outlives each test, reset() has to be called between them.
 */
#include "fake_engine.h"

#include <drop_target/drop_target_plugin.h>
#include <url_launcher/url_launcher_plugin.h>

#include <qm_win32/qt_bridge.h>

#include <algorithm>
#include <cstdio>
#include <memory>

struct QmEngine {
    int unused = 0;
};
struct QmView {
    int unused = 0;
};
struct QmViewController {
    std::unique_ptr<QmEngine> engine;
    QmView view;
};
struct QmPluginRegistrar {
    std::string name;
};

namespace fake_engine {

State& state() {
    static State current;
    return current;
}

// The view is deleted first because State holds it in a QPointer, which doesn't own it;
// overwriting the state would only forget the widget.
void reset() {
    delete state().view.data();
    state() = State{};
}

void presentFrame() {
    // Emptied before the call, so a callback runs once and may itself ask for another frame
    // without losing that request.
    auto callback = std::exchange(state().nextFrame, nullptr);
    if (callback != nullptr)
        callback(state().nextFrameData);
}

bool hasEvent(const std::string& event) {
    return indexOf(event) >= 0;
}

// Position of the first event with exactly this text, or -1. Comparing two positions tells which
// came first, and -1 sorts before every real one.
int indexOf(const std::string& event) {
    const auto& events = state().events;
    const auto found = std::find(events.begin(), events.end(), event);
    return found == events.end() ? -1 : static_cast<int>(found - events.begin());
}

} // namespace fake_engine

using fake_engine::state;

extern "C" {

QmEngineRef QmEngineCreate(const QmEngineProperties* properties) {
    if (state().failEngine)
        return nullptr;
    state().assetsPath = properties->assetsPath;
    state().icuDataPath = properties->icuDataPath;
    state().appLibraryPath = properties->appLibraryPath;
    // Copied into strings, so tests can read them after the host's own argument array is gone.
    state().entryArguments.assign(properties->entryArguments,
                                  properties->entryArguments + properties->entryArgumentCount);
    state().events.push_back("engine created");
    return new QmEngine;
}

void QmEngineDestroy(QmEngineRef engine) {
    delete engine;
}

QmViewControllerRef QmViewControllerCreate(int width, int height, QmEngineRef engine) {
    // Takes over the engine even on failure, so the caller must not destroy it again. Deleting a
    // null engine does nothing.
    if (engine == nullptr || state().failController) {
        delete engine;
        return nullptr;
    }
    state().controllerWidth = width;
    state().controllerHeight = height;
    // A QWidget can't be built without an application object, so this must come first.
    qm::win32::ensureApplication();
    state().view = new QWidget();
    state().view->setObjectName(QStringLiteral("fake_engine_view"));
    state().view->resize(width, height);
    state().events.push_back("controller created");
    return new QmViewController{std::unique_ptr<QmEngine>(engine), {}};
}

void QmViewControllerDestroy(QmViewControllerRef controller) {
    state().events.push_back("controller destroyed");
    // Drops a pending frame, so a later presentFrame() can't call into a host window that has
    // gone.
    state().nextFrame = nullptr;
    // If the view already went with its parent window, the QPointer is null and this does nothing.
    delete state().view.data();
    delete controller;
}

QmEngineRef QmViewControllerGetEngine(QmViewControllerRef controller) {
    return controller->engine.get();
}

QmViewRef QmViewControllerGetView(QmViewControllerRef controller) {
    return &controller->view;
}

void QmViewControllerForceRedraw(QmViewControllerRef) {
    state().events.push_back("redraw");
}

bool QmViewControllerHandleTopLevelWindowProc(QmViewControllerRef, HWND, UINT message, WPARAM,
                                              LPARAM, LRESULT* result) {
    char text[32];
    std::snprintf(text, sizeof text, "message %04x", message);
    // Recorded whether or not the message is taken: WM_SIZE shows up as "message 0005".
    state().events.push_back(text);
    if (!state().handleAllMessages)
        return false;
    *result = 42;
    return true;
}

HWND QmViewGetHWND(QmViewRef) {
    return qm::win32::handleFromWidget(state().view.data());
}

QmPluginRegistrarRef QmEngineGetPluginRegistrar(QmEngineRef, const char* pluginName) {
    // Kept for the whole process and held by pointer, so a registrar handed out earlier stays
    // valid when the vector grows and after reset().
    static std::vector<std::unique_ptr<QmPluginRegistrar>> registrars;
    state().events.push_back(std::string("registrar ") + pluginName);
    registrars.push_back(std::make_unique<QmPluginRegistrar>(QmPluginRegistrar{pluginName}));
    return registrars.back().get();
}

void QmEngineSetNextFrameCallback(QmEngineRef, QmVoidCallback callback, void* userData) {
    state().nextFrame = callback;
    state().nextFrameData = userData;
}

void QmEngineReloadSystemFonts(QmEngineRef) {
    state().events.push_back("fonts reloaded");
}

QmViewRef QmPluginRegistrarGetView(QmPluginRegistrarRef) {
    return nullptr;
}

UINT QmGetDpiForMonitor(HMONITOR) {
    return state().dpi;
}

void QmResyncOutputStreams(void) {}

void DropTargetPluginRegisterWithRegistrar(QmPluginRegistrarRef registrar) {
    state().events.push_back("drop target registered with " + registrar->name);
}

void UrlLauncherPluginRegisterWithRegistrar(QmPluginRegistrarRef registrar) {
    state().events.push_back("url launcher registered with " + registrar->name);
}

bool UrlLauncherPluginOpenUrl(const char*) {
    return false;
}

} // extern "C"
