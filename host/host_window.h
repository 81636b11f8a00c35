#pragma once

#include "engine_project.h"
#include "view_controller.h"
#include "win32_window.h"

#include <memory>

// The top-level window that hosts the UI engine: starts the engine when the
// native window exists, makes the engine's view its content and shows
// itself when the engine presents its next frame.
class HostWindow final : public Win32Window {
public:
    explicit HostWindow(const EngineProject& project);
    ~HostWindow() override;

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam,
                          LPARAM lParam) noexcept override;
    bool OnCreated() override;
    void OnDestroying() override;

private:
    EngineProject project_;
    std::unique_ptr<ViewController> viewController_;
};
