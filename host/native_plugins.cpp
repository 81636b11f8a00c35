/*
 * Fetches a registrar for each plug-in by name and hands it to that plug-in's own registration
 * function.
 */
#include "native_plugins.h"

#include <drop_target/drop_target_plugin.h>
#include <url_launcher/url_launcher_plugin.h>

void RegisterNativePlugins(PluginRegistry* registry) {
    DropTargetPluginRegisterWithRegistrar(registry->GetRegistrarForPlugin("DropTargetPlugin"));
    UrlLauncherPluginRegisterWithRegistrar(registry->GetRegistrarForPlugin("UrlLauncherPlugin"));
}
