#pragma once

// The contract between the UI engine and the application library
// (data/app.so). The engine creates the Qt application object, loads the
// library and calls its entry once, on the UI thread.

#ifdef __cplusplus
class QWidget;
extern "C" {
#else
typedef struct QWidget QWidget;
#endif

typedef struct QmAppHost {
    // Opaque engine handle, passed back to runApp.
    void* engine;
    // Makes `root` the content of the engine's view (the engine owns it
    // afterwards). The app calls it once from its entry.
    void (*runApp)(void* engine, QWidget* root);
} QmAppHost;

// Exported by the app library under this name. Registers the app's platform
// services, then runs the root. Returns 0 on success.
#define QM_APP_ENTRY_SYMBOL "quillmarsh_app_main"
typedef int (*QmAppEntryFn)(const QmAppHost* host);

// The host executable exports its product version (the Linux stand-in for
// the Windows version block) under this name as a NUL-terminated string,
// e.g. "1.3.2+8".
#define QM_HOST_VERSION_SYMBOL "quillmarsh_product_version"

#ifdef __cplusplus
}
#endif
