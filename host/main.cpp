// quillmarsh: opens the top-level window where it was last closed, starts
// the UI engine with the app library from the data folder and runs the
// message loop until the window is closed.

#include "command_line.h"
#include "debug_console.h"
#include "engine_project.h"
#include "host_window.h"
#include "placement_store.h"

#include <windows.h>

#ifdef _WIN32
#include <objbase.h>
#endif

#include <cstdlib>
#include <optional>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    // A console only for a program started from one, or under a debugger.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        AttachDebugConsole();

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    EngineProject project(L"data");
    project.setEntryArguments(CommandLineArgumentsUtf8());

    HostWindow window(project);
    window.SetPlacementSaver(SaveWindowPlacement);
    const std::optional<WindowPlacement> lastPlacement = LoadWindowPlacement();
    const bool created = lastPlacement ? window.Create(L"quillmarsh", *lastPlacement)
                                       : window.Create(L"quillmarsh", Win32Window::Point{10, 10},
                                                       Win32Window::Size{1280, 720});
    if (!created)
        return EXIT_FAILURE;
    window.SetQuitWhenClosed(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    CoUninitialize();
    return EXIT_SUCCESS;
}
