#pragma once

#include "window_placement.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

// A top-level window scaled for its monitor's DPI, with a title bar that
// follows the user's light or dark setting and one content window filling
// its client area. Window messages become calls of the virtual operations.
// It opens with its whole frame on the work area of its monitor, and can
// hand its placement over when it closes, so that the next run opens it there.
class Win32Window {
public:
    struct Point {
        int32_t x;
        int32_t y;
    };
    struct Size {
        int32_t width;
        int32_t height;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the native window, hidden, at `origin` and `size` in logical
    // units (96 DPI = 1.0) scaled for the monitor nearest to `origin`, moved
    // and shrunk to lie on that monitor's work area. True when the window
    // exists and OnCreated succeeded.
    bool Create(const std::wstring& title, const Point& origin, const Size& size);
    // Creates the native window, hidden, at the placement of an earlier run,
    // fitted to the work area of the monitor nearest to it (that monitor may
    // be gone or smaller now); Show() then maximizes it if it was maximized.
    bool Create(const std::wstring& title, const WindowPlacement& placement);
    // Shows the window, the first time maximized if its placement says so,
    // else in its normal state, and keeps its frame on the work area; true
    // when it was visible before.
    bool Show();
    // Runs OnDestroying, destroys the native window, and unregisters the
    // window class once no window object is left.
    void Destroy();
    // Makes `content` the child that fills the client area and has the
    // keyboard focus.
    void AttachContent(HWND content);
    RECT ClientBounds();
    HWND GetHandle() const { return window_; }
    // When set, destroying the native window posts the quit message.
    void SetQuitWhenClosed(bool quitWhenClosed) { quitWhenClosed_ = quitWhenClosed; }
    // Where the window lies when not maximized, in screen coordinates, and
    // whether it is maximized; nullopt without a native window.
    std::optional<WindowPlacement> Placement() const;
    // Called with the window's placement when the native window is
    // destroyed, if it has been shown: a window that never appeared says
    // nothing about where the user wants it.
    void SetPlacementSaver(std::function<void(const WindowPlacement&)> save) {
        placementSaver_ = std::move(save);
    }

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) noexcept;

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    virtual bool OnCreated();
    virtual void OnDestroying();

private:
    // Moves and shrinks the window so that its frame, as far as it is known,
    // lies on the work area of its monitor. Leaves a maximized or minimized
    // window alone.
    void KeepFrameInWorkArea();

    bool quitWhenClosed_ = false;
    HWND window_ = nullptr;
    HWND content_ = nullptr;
    std::function<void(const WindowPlacement&)> placementSaver_;
    bool maximizeWhenShown_ = false;
    bool shown_ = false;
    // Whether the frame around the client area has been seen yet.
    bool frameKnown_ = false;
};

// Dark or light title bar, from the user's "AppsUseLightTheme" setting.
void ApplySystemTheme(HWND window);
