#include "window_class_registry.h"

#include "resources/resource.h"
#include "win32_window.h"

WindowClassRegistry* WindowClassRegistry::GetInstance() {
    // Made on first use and never freed: the class may be unregistered by
    // the last window object's destructor at any point before exit.
    static WindowClassRegistry* instance = new WindowClassRegistry();
    return instance;
}

const wchar_t* WindowClassRegistry::ClassName() {
    if (!classRegistered_) {
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = Win32Window::WindowProcedure;
        windowClass.cbClsExtra = 0;
        windowClass.cbWndExtra = 0;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = nullptr;
        windowClass.lpszMenuName = nullptr;
        windowClass.lpszClassName = kClassName;
        // A failed registration shows itself when the window is created.
        RegisterClassW(&windowClass);
        classRegistered_ = true;
    }
    return kClassName;
}

void WindowClassRegistry::Unregister() {
    UnregisterClassW(kClassName, nullptr);
    classRegistered_ = false;
}
