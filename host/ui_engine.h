#pragma once

#include "plugin_registry.h"

#include <quillmarsh/engine.h>

#include <functional>

// A running engine, owned by its view controller. Serves as the registry of
// the native plug-ins.
class UiEngine final : public PluginRegistry {
public:
    explicit UiEngine(QmEngineRef engine) : engine_(engine) {}

    QmPluginRegistrarRef GetRegistrarForPlugin(const std::string& pluginName) override;
    // Runs `callback` once, when the engine next presents a frame.
    void SetNextFrameCallback(std::function<void()> callback);
    void ReloadSystemFonts();

private:
    static void RunNextFrameCallback(void* userData);

    QmEngineRef engine_;
    std::function<void()> nextFrame_;
};
