/*
 * Wraps the engine handle and relays a one-time frame callback; the engine is given this object's
 * address as user data, so the object must stay in place while a callback is pending.
 */
#include "ui_engine.h"

#include <utility>

QmPluginRegistrarRef UiEngine::GetRegistrarForPlugin(const std::string& pluginName) {
    return QmEngineGetPluginRegistrar(engine_, pluginName.c_str());
}

void UiEngine::SetNextFrameCallback(std::function<void()> callback) {
    nextFrame_ = std::move(callback);
    QmEngineSetNextFrameCallback(engine_, &UiEngine::RunNextFrameCallback, this);
}

void UiEngine::ReloadSystemFonts() {
    QmEngineReloadSystemFonts(engine_);
}

void UiEngine::RunNextFrameCallback(void* userData) {
    auto* self = static_cast<UiEngine*>(userData);
    // Used once: dropped before it runs.
    auto callback = std::exchange(self->nextFrame_, nullptr);
    if (callback)
        callback();
}
