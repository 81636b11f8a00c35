/*
 * Ties the engine's lifetime to the native window. Creation builds the view controller at the
 * client size, registers the plug-ins, attaches the view and forces a redraw, and the window stays
 * hidden until a frame arrives. While the controller exists, it gets each message first, and one
 * it answers does not reach the base class.
 */
#include "host_window.h"

#include "native_plugins.h"

HostWindow::HostWindow(const EngineProject& project) : project_(project) {}

HostWindow::~HostWindow() {
    // The base destructor's Destroy() no longer reaches this class's OnDestroying, so the
    // controller is released here.
    viewController_.reset();
}

bool HostWindow::OnCreated() {
    if (!Win32Window::OnCreated())
        return false;
    const RECT frame = ClientBounds();
    viewController_ = std::make_unique<ViewController>(frame.right - frame.left,
                                                       frame.bottom - frame.top, project_);
    if (viewController_->engine() == nullptr || viewController_->view() == nullptr)
        return false;
    RegisterNativePlugins(viewController_->engine());
    AttachContent(viewController_->viewWindow());
    viewController_->engine()->SetNextFrameCallback([this] { Show(); });
    // The first frame may have come before the callback was set.
    viewController_->ForceRedraw();
    return true;
}

void HostWindow::OnDestroying() {
    if (viewController_) {
        // The member is cleared before the engine goes, so nothing reaches a
        // half-destroyed controller.
        auto controller = std::move(viewController_);
        controller.reset();
    }
    Win32Window::OnDestroying();
}

LRESULT HostWindow::HandleMessage(HWND window, UINT message, WPARAM wParam,
                                  LPARAM lParam) noexcept {
    // Null for messages sent during window creation, before OnCreated, and again after
    // OnDestroying.
    if (viewController_) {
        if (auto result =
                viewController_->HandleTopLevelWindowProc(window, message, wParam, lParam))
            return *result;
    }
    if (message == WM_FONTCHANGE && viewController_)
        viewController_->engine()->ReloadSystemFonts();
    return Win32Window::HandleMessage(window, message, wParam, lParam);
}
