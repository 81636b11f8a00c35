// The engine's C interface on Linux: Qt runs the app library's widgets in a
// view that the host places in its window.

#include "engine_trace.h"
#include "engine_types.h"
#include "engine_view.h"
#include "frame_presenter.h"

#include <qm_win32/qt_bridge.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QScreen>
#include <QThreadPool>
#include <QWidget>

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <iostream>

namespace {

using qm::engine::EngineView;
using qm::engine::trace;

// Engine paths use Windows separators and may be relative to the folder of
// the executable, whatever the working directory is.
QString resolvePath(const wchar_t* path) {
    if (path == nullptr)
        return {};
    QString resolved = QString::fromWCharArray(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isRelativePath(resolved))
        resolved = QDir(QCoreApplication::applicationDirPath()).filePath(resolved);
    return QDir::cleanPath(resolved);
}

void reportLoadFailure(const QString& path, const char* reason) {
    std::fprintf(stderr, "quillmarsh: cannot load the application library %s: %s\n",
                 path.toLocal8Bit().constData(), reason ? reason : "unknown error");
}

bool loadAppLibrary(QmEngine& engine, const char* entryPoint) {
    const QByteArray path = engine.appLibraryPath.toLocal8Bit();
    engine.appLibrary = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (engine.appLibrary == nullptr) {
        reportLoadFailure(engine.appLibraryPath, dlerror());
        return false;
    }
    const char* symbol = entryPoint && *entryPoint ? entryPoint : QM_APP_ENTRY_SYMBOL;
    engine.entry = reinterpret_cast<QmAppEntryFn>(dlsym(engine.appLibrary, symbol));
    if (engine.entry == nullptr) {
        const QByteArray reason = QByteArray("no entry point ") + symbol;
        reportLoadFailure(engine.appLibraryPath, reason.constData());
        return false;
    }
    return true;
}

void runApp(void* engineHandle, QWidget* root) {
    auto* engine = static_cast<QmEngine*>(engineHandle);
    if (engine->controller == nullptr || engine->controller->view.widget == nullptr) {
        delete root;
        return;
    }
    engine->controller->view.widget->setRoot(root);
}

// Widgets of the app that were deleted later still need the app's code, so
// the library stays loaded until the process ends.
void shutDown(std::unique_ptr<QmEngine> engine) {
    engine->frames.reset();
    engine->registrars.clear();
}

} // namespace

extern "C" {

QmEngineRef QmEngineCreate(const QmEngineProperties* properties) {
    if (properties == nullptr)
        return nullptr;
    qm::win32::ensureApplication();
    trace(QStringLiteral("engine starting"));
    auto engine = std::make_unique<QmEngine>();
    for (int i = 0; i < properties->entryArgumentCount; ++i) {
        engine->entryArguments.emplace_back(properties->entryArguments[i]);
        trace(QStringLiteral("entry argument %1: %2")
                  .arg(i)
                  .arg(QString::fromUtf8(properties->entryArguments[i])));
    }
    engine->appLibraryPath = resolvePath(properties->appLibraryPath);
    if (!loadAppLibrary(*engine, properties->entryPoint))
        return nullptr;
    engine->appHost = QmAppHost{engine.get(), &runApp};
    trace(QStringLiteral("app library loaded"));
    return engine.release();
}

void QmEngineDestroy(QmEngineRef engine) {
    if (engine != nullptr)
        shutDown(std::unique_ptr<QmEngine>(engine));
}

QmViewControllerRef QmViewControllerCreate(int width, int height, QmEngineRef engineRef) {
    std::unique_ptr<QmEngine> engine(engineRef);
    if (engine == nullptr || width < 0 || height < 0)
        return nullptr;
    auto controller = std::make_unique<QmViewController>();
    auto* view = new EngineView();
    const qreal ratio = view->screen() ? view->screen()->devicePixelRatio() : 1.0;
    view->resize(static_cast<int>(std::lround(width / ratio)),
                 static_cast<int>(std::lround(height / ratio)));
    controller->view.widget = view;
    engine->controller = controller.get();
    engine->frames = std::make_unique<qm::engine::FramePresenter>(view);
    controller->engine = std::move(engine);

    QmEngine& running = *controller->engine;
    const int status = running.entry(&running.appHost);
    if (status != 0 || view->root() == nullptr) {
        std::fprintf(stderr, "quillmarsh: the application library's entry failed (%d)\n", status);
        delete view;
        shutDown(std::move(controller->engine));
        return nullptr;
    }
    trace(QStringLiteral("app running"));
    return controller.release();
}

void QmViewControllerDestroy(QmViewControllerRef controller) {
    if (controller == nullptr)
        return;
    delete controller->view.widget.data();
    // The app's widgets are gone, and with them whatever waited for its work
    // on other threads: reads are told to stop, a filing finishes its move.
    // No worker may still run when the process tears down the libraries it
    // uses (the PDF engine's locks among them).
    QThreadPool::globalInstance()->waitForDone();
    shutDown(std::move(controller->engine));
    delete controller;
}

QmEngineRef QmViewControllerGetEngine(QmViewControllerRef controller) {
    return controller ? controller->engine.get() : nullptr;
}

QmViewRef QmViewControllerGetView(QmViewControllerRef controller) {
    return controller && controller->view.widget ? &controller->view : nullptr;
}

void QmViewControllerForceRedraw(QmViewControllerRef controller) {
    if (controller && controller->engine && controller->engine->frames)
        controller->engine->frames->requestFrame();
}

bool QmViewControllerHandleTopLevelWindowProc(QmViewControllerRef, HWND, UINT, WPARAM, LPARAM,
                                              LRESULT*) {
    // Qt receives the window's events itself; nothing of the top-level
    // window's messages is the engine's to take.
    return false;
}

HWND QmViewGetHWND(QmViewRef view) {
    return view && view->widget ? qm::win32::handleFromWidget(view->widget.data()) : nullptr;
}

QmPluginRegistrarRef QmEngineGetPluginRegistrar(QmEngineRef engine, const char* pluginName) {
    if (engine == nullptr || pluginName == nullptr)
        return nullptr;
    auto& registrar = engine->registrars[pluginName];
    if (!registrar)
        registrar.reset(new QmPluginRegistrar{engine, pluginName});
    return registrar.get();
}

void QmEngineSetNextFrameCallback(QmEngineRef engine, QmVoidCallback callback, void* userData) {
    if (engine && engine->frames)
        engine->frames->setNextFrameCallback(callback, userData);
}

void QmEngineReloadSystemFonts(QmEngineRef engine) {
    // Qt asks fontconfig again for the fonts of text it lays out anew; the
    // app's widgets lay out their text again on this event.
    if (engine == nullptr || engine->controller == nullptr || !engine->controller->view.widget)
        return;
    QWidget* view = engine->controller->view.widget;
    QEvent fontChange(QEvent::ApplicationFontChange);
    QCoreApplication::sendEvent(view, &fontChange);
    for (QWidget* child : view->findChildren<QWidget*>())
        QCoreApplication::sendEvent(child, &fontChange);
    view->update();
}

QmViewRef QmPluginRegistrarGetView(QmPluginRegistrarRef registrar) {
    if (registrar == nullptr || registrar->engine->controller == nullptr)
        return nullptr;
    return QmViewControllerGetView(registrar->engine->controller);
}

UINT QmGetDpiForMonitor(HMONITOR monitor) {
    const QScreen* screen = qm::win32::screenFromMonitor(monitor);
    if (screen == nullptr)
        return 96;
    return static_cast<UINT>(std::lround(96.0 * screen->devicePixelRatio()));
}

void QmResyncOutputStreams(void) {
    // The C++ streams write through the C streams, which now point at the
    // reopened files; clear any error state from before.
    std::ios::sync_with_stdio(true);
    std::cout.clear();
    std::cerr.clear();
    std::clog.clear();
}

} // extern "C"
