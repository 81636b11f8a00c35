#pragma once

// Lets the engine's view accept files dropped from the shell and hands them
// to the app's drop area under the cursor.

#include <quillmarsh/plugin_export.h>

#include <quillmarsh/engine.h>

#ifdef __cplusplus
extern "C" {
#endif

QM_PLUGIN_API void DropTargetPluginRegisterWithRegistrar(QmPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
