#pragma once

#include <quillmarsh/engine.h>

#include <string>

// Hands out the engine's registrar for a native plug-in.
class PluginRegistry {
public:
    virtual ~PluginRegistry() = default;
    virtual QmPluginRegistrarRef GetRegistrarForPlugin(const std::string& pluginName) = 0;
};
