#pragma once

#include <windows.h>

// The window class of the host's top-level windows, registered on first use
// and unregistered when the last window object goes.
class WindowClassRegistry final {
public:
    static constexpr const wchar_t* kClassName = L"QUILLMARSH_HOST_WINDOW";

    static WindowClassRegistry* GetInstance();

    // The class name; registers the class first when it is not registered.
    const wchar_t* ClassName();
    void Unregister();

private:
    WindowClassRegistry() = default;

    bool classRegistered_ = false;
};
