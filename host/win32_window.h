#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// A top-level window scaled for its monitor's DPI, with a title bar that
// follows the user's light or dark setting and one content window filling
// its client area. Window messages become calls of the virtual operations.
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
    // units (96 DPI = 1.0) scaled for the monitor nearest to `origin`. True
    // when the window exists and OnCreated succeeded.
    bool Create(const std::wstring& title, const Point& origin, const Size& size);
    // Shows the window in its normal state; true when it was visible before.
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

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) noexcept;

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    virtual bool OnCreated();
    virtual void OnDestroying();

private:
    bool quitWhenClosed_ = false;
    HWND window_ = nullptr;
    HWND content_ = nullptr;
};

// Dark or light title bar, from the user's "AppsUseLightTheme" setting.
void ApplySystemTheme(HWND window);
