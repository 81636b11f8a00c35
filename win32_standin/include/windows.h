/*
 * Gives Windows-style sources the types, constants and C-linkage functions they need to build on
 * Linux. A program enters at wWinMain, registers a window procedure with RegisterClassW and
 * creates windows of that class with CreateWindowExW. GetMessageW and DispatchMessageW then carry
 * queued messages to the procedure, which passes what it does not handle to DefWindowProcW, until
 * PostQuitMessage ends the loop. Failures are reported in three ways: through GetLastError, as an
 * LSTATUS or as an HRESULT.
 */
#pragma once

// Linux stand-in for the part of the Win32 API that the host uses. The
// declarations follow the Windows SDK's names and meanings; the
// implementation (libqm_win32) maps windows onto Qt widgets and the message
// loop onto Qt's event loop, so the host's Windows sources run unchanged.
//
// Differences a caller can notice:
// - WCHAR is the platform's wchar_t (UTF-32 here, not UTF-16). A surrogate
//   code unit in a wide string is invalid text, as an unpaired one is on
//   Windows.
// - Coordinates are physical pixels: Qt's device-independent pixels times the
//   screen's device pixel ratio. Window rectangles are the client area; the
//   window manager adds its frame outside. DwmGetWindowAttribute's
//   DWMWA_EXTENDED_FRAME_BOUNDS gives that frame as far as the window manager
//   has told it: not before the window is first shown, and under X11 only
//   once the window manager has framed the mapped window.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#define WINAPI
#define CALLBACK
#define APIENTRY

#if defined(QM_WIN32_BUILD)
// Exports the functions while the library itself is built, even when the compiler hides symbols by
// default. Users need no import mark on Linux, so the macro is empty for them.
#define QM_WIN32_API __attribute__((visibility("default")))
#else
#define QM_WIN32_API
#endif

// An int, not a bool: compare with 0 and not with TRUE, as any nonzero value counts as true.
typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint16_t ATOM;
// Fixed at 32 bits, because unsigned long has 64 on 64-bit Linux and would change structure sizes
// and wrap-around. LONG is fixed for the same reason.
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t UINT;
typedef int INT;
// Signed, so that failure codes, which have the top bit set, are negative; SUCCEEDED and FAILED
// rest on this.
typedef int32_t HRESULT;
typedef uint32_t LSTATUS_BASE;
typedef LONG LSTATUS;
typedef uintptr_t WPARAM;
// As wide as a pointer, since messages such as WM_CREATE pass a structure's address in it.
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef char CHAR;
typedef wchar_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef DWORD* LPDWORD;
typedef BOOL* LPBOOL;
typedef void* HANDLE;
typedef void* HLOCAL;
// A placeholder signature: cast the result of GetProcAddress to the function's real type before
// calling it.
typedef intptr_t (*FARPROC)();

// Gives each handle a pointer to its own incomplete struct, so the compiler rejects an HWND where
// an HMONITOR is expected. With void* it would accept the mix-up.
#define QM_DECLARE_HANDLE(name)                                                                    \
    struct name##__;                                                                               \
    typedef struct name##__* name
QM_DECLARE_HANDLE(HWND);
QM_DECLARE_HANDLE(HINSTANCE);
QM_DECLARE_HANDLE(HICON);
QM_DECLARE_HANDLE(HBRUSH);
QM_DECLARE_HANDLE(HMENU);
QM_DECLARE_HANDLE(HMONITOR);
QM_DECLARE_HANDLE(HKEY);
#undef QM_DECLARE_HANDLE
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;

#define TRUE 1
#define FALSE 0

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT;

// right and bottom lie just outside the area, so the width is right - left: 10 to 650 is 640 wide.
typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT;
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagMONITORINFO {
    // The caller sets this to sizeof(MONITORINFO) before calling GetMonitorInfoW.
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
} MONITORINFO;
typedef MONITORINFO* LPMONITORINFO;

typedef struct tagWINDOWPLACEMENT {
    // The caller sets this to sizeof(WINDOWPLACEMENT) before calling GetWindowPlacement.
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    // The rectangle of the restored window, also while it is maximized or minimized.
    RECT rcNormalPosition;
} WINDOWPLACEMENT;
typedef WINDOWPLACEMENT* LPWINDOWPLACEMENT;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG;
typedef MSG* LPMSG;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagWNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
} WNDCLASSW;

typedef struct tagCREATESTRUCTW {
    // The last argument of CreateWindowExW. The window procedure finds it through lParam in
    // WM_NCCREATE and WM_CREATE, usually to store an object pointer under GWLP_USERDATA.
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    // Height comes before width and y before x, the reverse of CreateWindowExW's parameters, so
    // take care with positional initializers.
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTW;

// The result is unsigned: a packed coordinate of -1 reads as 65535 until it is cast to a signed
// 16-bit type.
#define LOWORD(l) ((WORD)(((ULONG_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((ULONG_PTR)(l)) >> 16) & 0xffff))
// The low half is a and the high half b: MAKELONG(640, 720) is 0x02D00280. Widening b to DWORD
// before the shift keeps a b of 0x8000 or more from overflowing int.
#define MAKELONG(a, b) ((LONG)(((WORD)(a)) | ((DWORD)((WORD)(b))) << 16))
// The step through DWORD stops sign extension: with h = 0x8000 the LONG is negative, yet the upper
// 32 bits of a 64-bit LPARAM stay zero.
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
// True when nothing is set above the low 16 bits, as for IDC_ARROW's 32512. Such a value is a
// number in pointer form and must not be read as a string.
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)

// Window messages
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_SHOWWINDOW 0x0018
#define WM_FONTCHANGE 0x001D
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_DPICHANGED 0x02E0
#define WM_DWMCOLORIZATIONCOLORCHANGED 0x0320
#define WM_SETTINGCHANGE 0x001A
// Start of the range that applications may use for their own messages.
#define WM_APP 0x8000

#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define SIZE_RESTORED 0

// Styles
#define WS_OVERLAPPED 0x00000000L
#define WS_CAPTION 0x00C00000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
// The five styles above joined: caption 0xC0, system menu 0x08, thick frame 0x04, minimize box
// 0x02 and maximize box 0x01 give 0xCF in that byte.
#define WS_OVERLAPPEDWINDOW 0x00CF0000L
#define WS_VISIBLE 0x10000000L
#define WS_CHILD 0x40000000L
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
// The cast turns the unsigned literal into the lowest int, matching the signed position and size
// parameters.
#define CW_USEDEFAULT ((int)0x80000000)

#define GWLP_USERDATA (-21)

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOW 5
#define SW_SHOWDEFAULT 10

#define WPF_RESTORETOMAXIMIZED 0x0002

// The SWP_NO flags make SetWindowPos ignore the matching arguments; with this one width and height
// do not count.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010

// These three choose the answer when no monitor contains the point or rectangle: null, the primary
// one or the nearest one.
#define MONITOR_DEFAULTTONULL 0x00000000
#define MONITOR_DEFAULTTOPRIMARY 0x00000001
#define MONITOR_DEFAULTTONEAREST 0x00000002
#define MONITORINFOF_PRIMARY 0x00000001

#define IDC_ARROW MAKEINTRESOURCEW(32512)

// Text
#define CP_ACP 0
#define CP_UTF8 65001
// For WideCharToMultiByte; MB_ERR_INVALID_CHARS is its counterpart for the other direction. With
// the flag invalid text makes the call fail with ERROR_NO_UNICODE_TRANSLATION instead of being
// replaced.
#define WC_ERR_INVALID_CHARS 0x00000080
#define MB_ERR_INVALID_CHARS 0x00000008

// Errors
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define S_OK ((HRESULT)0)
// Also a success for SUCCEEDED. CoInitializeEx returns it when COM is already set up on the
// thread, and that call still needs its CoUninitialize.
#define S_FALSE ((HRESULT)1)
// The low 16 bits, 0x57, are 87, the value of ERROR_INVALID_PARAMETER.
#define E_INVALIDARG ((HRESULT)0x80070057)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// Registry
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define RRF_RT_REG_DWORD 0x00000010

// Desktop window manager
#define DWMWA_EXTENDED_FRAME_BOUNDS 9

// Console
#define ATTACH_PARENT_PROCESS ((DWORD)-1)

// COM
#define COINIT_APARTMENTTHREADED 0x2

extern "C" {

// Windows and classes
QM_WIN32_API ATOM WINAPI RegisterClassW(const WNDCLASSW* wndClass);
QM_WIN32_API BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE instance);
QM_WIN32_API HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName,
                                         DWORD style, int x, int y, int width, int height,
                                         HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
QM_WIN32_API BOOL WINAPI DestroyWindow(HWND window);
QM_WIN32_API BOOL WINAPI IsWindow(HWND window);
QM_WIN32_API LRESULT WINAPI DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
QM_WIN32_API LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues the message and returns at once, while SendMessageW returns only after the window
// procedure has handled it.
QM_WIN32_API BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
QM_WIN32_API LONG_PTR WINAPI GetWindowLongPtrW(HWND window, int index);
QM_WIN32_API LONG_PTR WINAPI SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
QM_WIN32_API HWND WINAPI SetParent(HWND child, HWND newParent);
QM_WIN32_API HWND WINAPI GetParent(HWND window);
QM_WIN32_API BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
QM_WIN32_API BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width,
                                      int height, UINT flags);
QM_WIN32_API BOOL WINAPI ShowWindow(HWND window, int command);
QM_WIN32_API BOOL WINAPI IsWindowVisible(HWND window);
QM_WIN32_API BOOL WINAPI IsZoomed(HWND window);
QM_WIN32_API BOOL WINAPI IsIconic(HWND window);
QM_WIN32_API BOOL WINAPI GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
QM_WIN32_API BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
QM_WIN32_API BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
QM_WIN32_API HWND WINAPI SetFocus(HWND window);
QM_WIN32_API HWND WINAPI GetFocus(void);
QM_WIN32_API int WINAPI GetWindowTextW(HWND window, LPWSTR text, int maxCount);
QM_WIN32_API HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name);
QM_WIN32_API HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name);
QM_WIN32_API HMONITOR WINAPI MonitorFromPoint(POINT point, DWORD flags);
QM_WIN32_API HMONITOR WINAPI MonitorFromRect(LPCRECT rect, DWORD flags);
QM_WIN32_API BOOL WINAPI GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info);

// Message loop
QM_WIN32_API BOOL WINAPI GetMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax);
QM_WIN32_API BOOL WINAPI TranslateMessage(const MSG* message);
QM_WIN32_API LRESULT WINAPI DispatchMessageW(const MSG* message);
QM_WIN32_API void WINAPI PostQuitMessage(int exitCode);

// Modules
QM_WIN32_API HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName);
QM_WIN32_API HMODULE WINAPI LoadLibraryA(LPCSTR fileName);
QM_WIN32_API FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName);
QM_WIN32_API BOOL WINAPI FreeLibrary(HMODULE module);

// Text and command line
QM_WIN32_API int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount,
                                            LPSTR multi, int multiSize, LPCSTR defaultChar,
                                            LPBOOL usedDefaultChar);
QM_WIN32_API int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multi,
                                            int multiCount, LPWSTR wide, int wideSize);
QM_WIN32_API LPWSTR WINAPI GetCommandLineW(void);
// The array and its strings are one block, released with a single LocalFree on the returned
// pointer.
QM_WIN32_API LPWSTR* WINAPI CommandLineToArgvW(LPCWSTR commandLine, int* argCount);
QM_WIN32_API HLOCAL WINAPI LocalFree(HLOCAL memory);
// Read it right after the failing call, because later calls may overwrite it.
QM_WIN32_API DWORD WINAPI GetLastError(void);
QM_WIN32_API void WINAPI SetLastError(DWORD error);

// Process, console, COM
QM_WIN32_API BOOL WINAPI AttachConsole(DWORD processId);
QM_WIN32_API BOOL WINAPI AllocConsole(void);
QM_WIN32_API BOOL WINAPI IsDebuggerPresent(void);
QM_WIN32_API HRESULT WINAPI CoInitializeEx(LPVOID reserved, DWORD coInit);
QM_WIN32_API void WINAPI CoUninitialize(void);

// Registry and desktop window manager
QM_WIN32_API LSTATUS WINAPI RegGetValueW(HKEY key, LPCWSTR subKey, LPCWSTR value, DWORD flags,
                                         LPDWORD type, LPVOID data, LPDWORD dataSize);
QM_WIN32_API HRESULT WINAPI DwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value,
                                                  DWORD valueSize);
QM_WIN32_API HRESULT WINAPI DwmGetWindowAttribute(HWND window, DWORD attribute, LPVOID value,
                                                  DWORD valueSize);

// C runtime pieces of the Windows CRT that the host uses
typedef int errno_t;
// Returns 0 on success and an error number otherwise; the stream comes back through the first
// parameter.
QM_WIN32_API errno_t freopen_s(FILE** stream, const char* fileName, const char* mode,
                               FILE* oldStream);
// Returns 0 on success, unlike POSIX dup2, which returns the new descriptor.
QM_WIN32_API int _dup2(int fd1, int fd2);
QM_WIN32_API int _fileno(FILE* stream);

} // extern "C"

// The program's entry as on Windows; libqm_win32_main's main() calls it.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE prevInstance, LPWSTR commandLine,
                    int showCommand);
