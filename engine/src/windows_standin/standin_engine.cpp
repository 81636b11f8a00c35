// A stand-in for the UI engine on Windows, for running the host there
// without the Qt engine: it checks that the app library is where the project
// says, makes a plain child window as the view, "presents" a frame when asked
// and writes what it observes of the host's window to the file named by
// QM_STANDIN_LOG. With QM_STANDIN_CLOSE_AFTER_FRAME=1 it closes the host's
// window after the first frame, as a user would.

#include <quillmarsh/engine.h>

#include <shellscalingapi.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

struct QmEngine {
    std::wstring appLibraryPath;
    std::vector<std::string> entryArguments;
    QmVoidCallback nextFrame = nullptr;
    void* nextFrameData = nullptr;
    // Not owned, since the controller owns this engine; null until QmViewControllerCreate links
    // the two.
    QmViewController* controller = nullptr;
    // Held through pointers, so that registrars already handed out keep their address when the
    // vector grows.
    std::vector<std::unique_ptr<QmPluginRegistrar>> registrars;
    bool firstFramePresented = false;
};

struct QmView {
    HWND window = nullptr;
};

struct QmViewController {
    std::unique_ptr<QmEngine> engine;
    QmView view;
};

struct QmPluginRegistrar {
    QmEngine* engine;
    std::string name;
};

namespace {

constexpr wchar_t kViewClassName[] = L"QM_STANDIN_ENGINE_VIEW";
// Posted to the view's window with the engine pointer in lParam.
constexpr UINT kPresentFrame = WM_APP + 1;

std::string toUtf8(const std::wstring& text) {
    if (text.empty())
        return {};
    // With a length of -1 the size includes the terminating null: L"ab" gives 3, so the string
    // gets 2 characters and the second call writes its null over the string's own terminator.
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size > 0 ? size - 1 : 0), '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

// Opens, appends and closes for each line, so what was observed is in the file even if the process
// ends abruptly. Without a log path, or when the file cannot be opened, the line is dropped
// silently.
void observe(const std::string& line) {
    const wchar_t* path = _wgetenv(L"QM_STANDIN_LOG");
    if (path == nullptr || *path == L'\0')
        return;
    FILE* file = _wfopen(path, L"ab");
    if (file == nullptr)
        return;
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
}

// Writes left, top, width and height, not the right and bottom edges: a rectangle from (10, 20) to
// (910, 520) becomes "10 20 900 500".
std::string rectText(const RECT& r) {
    char text[96];
    std::snprintf(text, sizeof text, "%ld %ld %ld %ld", static_cast<long>(r.left),
                  static_cast<long>(r.top), static_cast<long>(r.right - r.left),
                  static_cast<long>(r.bottom - r.top));
    return text;
}

// The view's rectangle in its parent's client coordinates.
RECT viewRectInParent(HWND view) {
    RECT r{};
    GetWindowRect(view, &r);
    // A RECT is laid out as two POINTs, so both corners are converted in one call.
    MapWindowPoints(HWND_DESKTOP, GetParent(view), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// A client rectangle starts at (0, 0), so the view must sit at its parent's origin as well as
// match its size.
bool viewCoversClient(HWND view) {
    RECT client{};
    GetClientRect(GetParent(view), &client);
    const RECT r = viewRectInParent(view);
    return EqualRect(&r, &client) != FALSE;
}

void observeHost(HWND view, const char* when) {
    HWND host = GetAncestor(view, GA_ROOT);
    RECT window{};
    GetWindowRect(host, &window);
    observe(std::string(when) + " host-visible=" + (IsWindowVisible(host) ? "1" : "0") +
            " host-rect=" + rectText(window) +
            " view-covers-client=" + (viewCoversClient(view) ? "1" : "0"));
}

// Runs the pending callback for every frame, but observes, resizes and perhaps closes the host
// only on the first. The host is logged on both sides of the callback, which shows whether the
// callback made the window visible.
void presentFrame(QmEngine& engine, HWND view) {
    const bool first = !engine.firstFramePresented;
    engine.firstFramePresented = true;
    if (first)
        observeHost(view, "first-frame before-callback");
    const QmVoidCallback callback = engine.nextFrame;
    void* const data = engine.nextFrameData;
    // Taken out before the call: the callback runs once, and one that it registers for the
    // following frame is kept.
    engine.nextFrame = nullptr;
    engine.nextFrameData = nullptr;
    if (callback != nullptr)
        callback(data);
    if (!first)
        return;
    observeHost(view, "first-frame after-callback");
    // A resize must keep the view on the whole client area.
    HWND host = GetAncestor(view, GA_ROOT);
    // The position arguments are ignored because of SWP_NOMOVE; 900 by 500 is the outer size. The
    // host handles the size change before this returns, so the next observation sees its new
    // layout.
    SetWindowPos(host, nullptr, 0, 0, 900, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    observeHost(view, "after-resize");
    // Posted rather than sent, so that the host handles the close after this function has finished
    // with the view and the engine.
    const wchar_t* close = _wgetenv(L"QM_STANDIN_CLOSE_AFTER_FRAME");
    if (close != nullptr && std::wcscmp(close, L"1") == 0)
        PostMessageW(host, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK ViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kPresentFrame) {
        auto* engine = reinterpret_cast<QmEngine*>(lParam);
        presentFrame(*engine, window);
        return 0;
    }
    if (message == WM_SETFOCUS)
        observe("view-focused");
    return DefWindowProcW(window, message, wParam, lParam);
}

// The flag is set only when registration succeeds, so a failure is tried again for the next view,
// while a class already registered is not registered twice.
void registerViewClass() {
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSW viewClass{};
    viewClass.lpfnWndProc = ViewProcedure;
    viewClass.hInstance = GetModuleHandleW(nullptr);
    viewClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    viewClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    viewClass.lpszClassName = kViewClassName;
    registered = RegisterClassW(&viewClass) != 0;
}

} // namespace

extern "C" {

// Copies the path and the arguments, so the properties may go away after the call. The caller owns
// the returned engine until it passes it to QmViewControllerCreate; null means missing properties
// or no library at the path.
QmEngineRef QmEngineCreate(const QmEngineProperties* properties) {
    if (properties == nullptr || properties->appLibraryPath == nullptr)
        return nullptr;
    auto engine = std::make_unique<QmEngine>();
    engine->appLibraryPath = properties->appLibraryPath;
    for (int i = 0; i < properties->entryArgumentCount; ++i)
        engine->entryArguments.emplace_back(properties->entryArguments[i]);
    observe("engine app-library=" + toUtf8(engine->appLibraryPath) +
            " arguments=" + std::to_string(engine->entryArguments.size()));
    for (size_t i = 0; i < engine->entryArguments.size(); ++i)
        observe("argument " + std::to_string(i) + "=[" + engine->entryArguments[i] + "]");
    // Relative to the executable's folder, like the real engine.
    wchar_t exe[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder(exe, length);
    // Keeps the trailing separator, so the relative path can be appended directly: C:\app\host.exe
    // leaves C:\app\.
    folder = folder.substr(0, folder.find_last_of(L"\\/") + 1);
    const std::wstring library = folder + engine->appLibraryPath;
    // Only the presence of the path is tested; nothing is loaded from it.
    if (GetFileAttributesW(library.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "quillmarsh: cannot load the application library %s\n",
                     toUtf8(library).c_str());
        observe("engine failed");
        return nullptr;
    }
    return engine.release();
}

// For an engine that was not given to a controller; a controller deletes its own.
void QmEngineDestroy(QmEngineRef engine) {
    delete engine;
}

// Takes ownership of the engine at once, so it is deleted even when the view cannot be created.
// The caller must not destroy it after this call, whatever the result.
QmViewControllerRef QmViewControllerCreate(int width, int height, QmEngineRef engineRef) {
    std::unique_ptr<QmEngine> engine(engineRef);
    if (engine == nullptr)
        return nullptr;
    registerViewClass();
    // The view starts under the message-only parent and is not on screen until the host moves it
    // into its own window.
    HWND view = CreateWindowExW(0, kViewClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                                HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (view == nullptr)
        return nullptr;
    observe("controller " + std::to_string(width) + "x" + std::to_string(height));
    auto controller = std::make_unique<QmViewController>();
    controller->view.window = view;
    engine->controller = controller.get();
    controller->engine = std::move(engine);
    return controller.release();
}

// The window goes first, so that a frame message still queued for it cannot reach ViewProcedure
// with a deleted engine. The engine, its registrars and the view handle end with the controller.
void QmViewControllerDestroy(QmViewControllerRef controller) {
    if (controller == nullptr)
        return;
    DestroyWindow(controller->view.window);
    observe("controller destroyed");
    delete controller;
}

QmEngineRef QmViewControllerGetEngine(QmViewControllerRef controller) {
    return controller ? controller->engine.get() : nullptr;
}

// Points into the controller, so the handle is valid only as long as the controller is.
QmViewRef QmViewControllerGetView(QmViewControllerRef controller) {
    return controller ? &controller->view : nullptr;
}

// Posts the frame instead of presenting it here, so the next-frame callback runs from the message
// loop and can still be set after this call.
void QmViewControllerForceRedraw(QmViewControllerRef controller) {
    if (controller != nullptr)
        PostMessageW(controller->view.window, kPresentFrame, 0,
                     reinterpret_cast<LPARAM>(controller->engine.get()));
}

// False tells the host that the message was not handled; the result is left unwritten.
bool QmViewControllerHandleTopLevelWindowProc(QmViewControllerRef, HWND, UINT, WPARAM, LPARAM,
                                              LRESULT*) {
    return false;
}

HWND QmViewGetHWND(QmViewRef view) {
    return view ? view->window : nullptr;
}

// Makes a new registrar on each call, even for a repeated name. The engine owns it, so the caller
// must not delete it.
QmPluginRegistrarRef QmEngineGetPluginRegistrar(QmEngineRef engine, const char* pluginName) {
    if (engine == nullptr || pluginName == nullptr)
        return nullptr;
    observe(std::string("registrar ") + pluginName);
    engine->registrars.push_back(
        std::make_unique<QmPluginRegistrar>(QmPluginRegistrar{engine, pluginName}));
    return engine->registrars.back().get();
}

// Replaces a callback still waiting, which then does not run; null cancels it.
void QmEngineSetNextFrameCallback(QmEngineRef engine, QmVoidCallback callback, void* userData) {
    if (engine == nullptr)
        return;
    engine->nextFrame = callback;
    engine->nextFrameData = userData;
}

void QmEngineReloadSystemFonts(QmEngineRef) {
    observe("fonts reloaded");
}

// Null until the engine has been given to a controller.
QmViewRef QmPluginRegistrarGetView(QmPluginRegistrarRef registrar) {
    if (registrar == nullptr || registrar->engine->controller == nullptr)
        return nullptr;
    return &registrar->engine->controller->view;
}

// Falls back to 96, the unscaled value, when the query fails; a monitor at 150% gives 144.
UINT QmGetDpiForMonitor(HMONITOR monitor) {
    UINT dpiX = 96;
    UINT dpiY = 96;
    if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)))
        dpiX = 96;
    observe("dpi " + std::to_string(dpiX));
    return dpiX;
}

void QmViewDeliverDroppedFiles(QmViewRef, int count, const char** paths) {
    for (int i = 0; i < count; ++i)
        observe(std::string("dropped ") + paths[i]);
}

void QmResyncOutputStreams(void) {}

} // extern "C"
