#pragma once

// The UI engine's C interface, as the host uses it. The engine runs the
// application library (data/app.so) in a view whose native window the host
// makes the content of its top-level window.
//
// On Windows the window types are the real Win32 ones; on Linux they come
// from the host's Win32 stand-in, where a window handle is a Qt widget.

#include <windows.h>

#include <stdbool.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(QM_ENGINE_BUILD)
#define QM_ENGINE_API __declspec(dllexport)
#else
#define QM_ENGINE_API __declspec(dllimport)
#endif
#else
#define QM_ENGINE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QmEngine* QmEngineRef;
typedef struct QmViewController* QmViewControllerRef;
typedef struct QmView* QmViewRef;
typedef struct QmPluginRegistrar* QmPluginRegistrarRef;
typedef void (*QmVoidCallback)(void* userData);

typedef struct {
    // Paths may be relative: they are then taken from the executable's folder.
    const wchar_t* assetsPath;
    const wchar_t* icuDataPath;
    const wchar_t* appLibraryPath;
    // Name of the app's entry; null or empty for the default one.
    const char* entryPoint;
    int entryArgumentCount;
    const char** entryArguments;
    // Reserved for further options; zero.
    int32_t reserved[4];
} QmEngineProperties;

// Starts an engine: loads the app library. Null when it cannot be loaded
// (the reason goes to standard error).
QM_ENGINE_API QmEngineRef QmEngineCreate(const QmEngineProperties* properties);
// Shuts down an engine that no view controller owns.
QM_ENGINE_API void QmEngineDestroy(QmEngineRef engine);

// Creates a view of the given size in physical pixels and runs the app in it.
// Takes ownership of the engine, also when it fails (null).
QM_ENGINE_API QmViewControllerRef QmViewControllerCreate(int width, int height, QmEngineRef engine);
// Destroys the view and shuts down the engine it owns.
QM_ENGINE_API void QmViewControllerDestroy(QmViewControllerRef controller);
QM_ENGINE_API QmEngineRef QmViewControllerGetEngine(QmViewControllerRef controller);
QM_ENGINE_API QmViewRef QmViewControllerGetView(QmViewControllerRef controller);
// Schedules a frame, even when nothing changed.
QM_ENGINE_API void QmViewControllerForceRedraw(QmViewControllerRef controller);
// Offers a message of the top-level window to the engine. True when the
// engine handled it; *result then holds the value to return.
QM_ENGINE_API bool QmViewControllerHandleTopLevelWindowProc(QmViewControllerRef controller,
                                                            HWND window, UINT message,
                                                            WPARAM wParam, LPARAM lParam,
                                                            LRESULT* result);

// The view's native child window.
QM_ENGINE_API HWND QmViewGetHWND(QmViewRef view);

QM_ENGINE_API QmPluginRegistrarRef QmEngineGetPluginRegistrar(QmEngineRef engine,
                                                              const char* pluginName);
// Runs `callback` once, when the engine next presents a frame.
QM_ENGINE_API void QmEngineSetNextFrameCallback(QmEngineRef engine, QmVoidCallback callback,
                                                void* userData);
QM_ENGINE_API void QmEngineReloadSystemFonts(QmEngineRef engine);

// The view a plug-in works on.
QM_ENGINE_API QmViewRef QmPluginRegistrarGetView(QmPluginRegistrarRef registrar);

#if defined(_WIN32)
// Files dropped from the shell onto the view (UTF-8 paths), for the app's
// drop area. On Linux, Qt delivers drops to the view itself.
QM_ENGINE_API void QmViewDeliverDroppedFiles(QmViewRef view, int count, const char** paths);
#endif

// DPI of a monitor; 96 is scale 1.0.
QM_ENGINE_API UINT QmGetDpiForMonitor(HMONITOR monitor);
// After the process's standard streams were reopened, the engine's own output
// follows them again.
QM_ENGINE_API void QmResyncOutputStreams(void);

#ifdef __cplusplus
}
#endif
