#pragma once

#include "engine_project.h"
#include "ui_engine.h"

#include <quillmarsh/engine.h>

#include <memory>
#include <optional>

// The engine's view of a given size, running the app. Owns the engine:
// destroying the controller shuts the engine down.
class ViewController final {
public:
    // Size in physical pixels. Writes "Failed to create view controller." to
    // standard error when the controller cannot be made; engine() and view()
    // are then null.
    ViewController(int width, int height, const EngineProject& project);
    ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    UiEngine* engine() { return engine_.get(); }
    QmViewRef view() { return view_; }
    HWND viewWindow() { return view_ ? QmViewGetHWND(view_) : nullptr; }

    void ForceRedraw();
    // The engine's result when it handled the message.
    std::optional<LRESULT> HandleTopLevelWindowProc(HWND window, UINT message, WPARAM wParam,
                                                    LPARAM lParam);

private:
    QmViewControllerRef controller_ = nullptr;
    QmViewRef view_ = nullptr;
    std::unique_ptr<UiEngine> engine_;
};
