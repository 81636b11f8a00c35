#pragma once

// Opens URLs with the system's default handler on behalf of the app.

#include <quillmarsh/plugin_export.h>

#include <quillmarsh/engine.h>

#ifdef __cplusplus
extern "C" {
#endif

QM_PLUGIN_API void UrlLauncherPluginRegisterWithRegistrar(QmPluginRegistrarRef registrar);

// Opens `url` (UTF-8) with the system's handler; true when it was handed on.
QM_PLUGIN_API bool UrlLauncherPluginOpenUrl(const char* url);

#ifdef __cplusplus
}
#endif
