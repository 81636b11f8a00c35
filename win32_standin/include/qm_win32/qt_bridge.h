#pragma once

// What the Linux stand-in for Win32 offers beyond the Win32 names: the link
// between window handles and Qt widgets (for the engine and the plug-ins),
// and the few knobs that Windows keeps outside the process (command line,
// registry) so tests can set them.

#include <windows.h>

#include <string>

class QWidget;
class QScreen;

namespace qm::win32 {

// Makes sure a QApplication exists, created with the process's arguments.
QM_WIN32_API void ensureApplication();
// Records the process's arguments; the program's main() calls it first.
QM_WIN32_API void setProcessArguments(int argc, char** argv);

// A widget and its window handle. Handles of deleted widgets become invalid.
QM_WIN32_API HWND handleFromWidget(QWidget* widget);
QM_WIN32_API QWidget* widgetFromHandle(HWND window);
QM_WIN32_API QScreen* screenFromMonitor(HMONITOR monitor);

// The command line that GetCommandLineW returns (replaces the one built from
// the process's arguments).
QM_WIN32_API void setCommandLine(const std::wstring& commandLine);
// The stand-in registry: values that RegGetValueW can read.
QM_WIN32_API void setRegistryDword(HKEY root, const std::wstring& subKey, const std::wstring& name,
                                   DWORD value);
QM_WIN32_API void clearRegistry();
// The value DwmSetWindowAttribute last set for the immersive dark mode
// attribute of a window: -1 when never set.
QM_WIN32_API int darkTitleBarState(HWND window);

} // namespace qm::win32
