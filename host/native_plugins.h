#pragma once

#include "plugin_registry.h"

// Registers the native plug-ins with the engine: dropping files from the
// shell onto the view, then opening URLs with the system's handler.
void RegisterNativePlugins(PluginRegistry* registry);
