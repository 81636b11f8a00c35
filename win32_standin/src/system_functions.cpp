// Process, console, COM, registry, window-manager and C runtime pieces.

#include "process_state.h"

#include <qm_win32/qt_bridge.h>

#include <QWidget>

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <string>
#include <tuple>

namespace {

// One value per thread, so a failure on one thread does not overwrite what another is about to
// read.
thread_local DWORD lastError = ERROR_SUCCESS;

using RegistryKey = std::tuple<HKEY, std::wstring, std::wstring>;

// Keys compare exactly, including the case of both strings, so a lookup must spell them as
// setRegistryDword did.
std::map<RegistryKey, DWORD>& registryValues() {
    static std::map<RegistryKey, DWORD> values;
    return values;
}

constexpr DWORD kImmersiveDarkModeAttribute = 20;
const char* const kDarkTitleBarProperty = "qm_win32_dark_title_bar";

} // namespace

namespace qm::win32::detail {
void setLastErrorValue(DWORD error) {
    lastError = error;
}
} // namespace qm::win32::detail

namespace qm::win32 {

void setRegistryDword(HKEY root, const std::wstring& subKey, const std::wstring& name,
                      DWORD value) {
    registryValues()[{root, subKey, name}] = value;
}

void clearRegistry() {
    registryValues().clear();
}

// Gives -1 both for a handle that is no longer live and for a window on which the attribute was
// never set.
int darkTitleBarState(HWND window) {
    QWidget* widget = widgetFromHandle(window);
    if (widget == nullptr)
        return -1;
    const QVariant state = widget->property(kDarkTitleBarProperty);
    return state.isValid() ? state.toInt() : -1;
}

} // namespace qm::win32

extern "C" {

DWORD WINAPI GetLastError(void) {
    return lastError;
}
void WINAPI SetLastError(DWORD error) {
    lastError = error;
}

// A Linux process always has the standard streams its parent gave it, which
// is what attaching to the parent's console means.
BOOL WINAPI AttachConsole(DWORD) {
    return TRUE;
}

// There is no console to create; the streams stay where they are.
BOOL WINAPI AllocConsole(void) {
    return FALSE;
}

BOOL WINAPI IsDebuggerPresent(void) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The ten characters of the label are cut off and stoi skips the blank space after them: a
        // line ending in 0 means no tracer, and a nonzero process id means one is attached.
        if (line.rfind("TracerPid:", 0) == 0)
            return std::stoi(line.substr(10)) != 0 ? TRUE : FALSE;
    }
    return FALSE;
}

HRESULT WINAPI CoInitializeEx(LPVOID, DWORD) {
    return S_OK;
}
void WINAPI CoUninitialize(void) {}

HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName) {
    if (moduleName != nullptr)
        return nullptr;
    // Only the address matters: it is non-null and the same on each call, which is enough to
    // identify the program itself.
    static int executable = 0;
    return reinterpret_cast<HMODULE>(&executable);
}

HMODULE WINAPI LoadLibraryA(LPCSTR fileName) {
    // RTLD_NOW resolves symbols at load time, so a library with missing dependencies fails here
    // and not at its first call.
    void* library = fileName ? dlopen(fileName, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (library == nullptr)
        lastError = ERROR_FILE_NOT_FOUND;
    return static_cast<HMODULE>(library);
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
    return reinterpret_cast<FARPROC>(dlsym(module, procName));
}

BOOL WINAPI FreeLibrary(HMODULE module) {
    return dlclose(module) == 0 ? TRUE : FALSE;
}

LSTATUS WINAPI RegGetValueW(HKEY key, LPCWSTR subKey, LPCWSTR value, DWORD flags, LPDWORD type,
                            LPVOID data, LPDWORD dataSize) {
    // Only DWORD values are stored, so a request that does not accept that type is answered as if
    // the value did not exist.
    if (subKey == nullptr || value == nullptr || (flags & RRF_RT_REG_DWORD) == 0)
        return ERROR_FILE_NOT_FOUND;
    const auto found = registryValues().find({key, subKey, value});
    if (found == registryValues().end())
        return ERROR_FILE_NOT_FOUND;
    constexpr DWORD kRegDword = 4;
    if (type != nullptr)
        *type = kRegDword;
    // A null data pointer asks only for type and size. With a buffer, the size must be given and
    // hold at least a DWORD; the type has already been written when that check fails.
    if (data != nullptr) {
        if (dataSize == nullptr || *dataSize < sizeof(DWORD))
            return ERROR_INVALID_PARAMETER;
        *static_cast<DWORD*>(data) = found->second;
    }
    if (dataSize != nullptr)
        *dataSize = sizeof(DWORD);
    return ERROR_SUCCESS;
}

// The window manager draws the title bar here; the request is kept on the
// window so that it can be checked.
HRESULT WINAPI DwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD valueSize) {
    QWidget* widget = qm::win32::widgetFromHandle(window);
    // The size check applies to each attribute, even to those that are then accepted without
    // effect.
    if (widget == nullptr || value == nullptr || valueSize != sizeof(BOOL))
        return E_INVALIDARG;
    if (attribute == kImmersiveDarkModeAttribute)
        widget->setProperty(kDarkTitleBarProperty, *static_cast<const BOOL*>(value));
    return S_OK;
}

errno_t freopen_s(FILE** stream, const char* fileName, const char* mode, FILE* oldStream) {
    // The old stream is closed even when reopening fails, so the caller must not go on using it
    // after an error.
    FILE* reopened = std::freopen(fileName, mode, oldStream);
    if (stream != nullptr)
        *stream = reopened;
    return reopened != nullptr ? 0 : errno;
}

int _dup2(int fd1, int fd2) {
    // dup2 returns the new descriptor, while callers here expect 0 for success: duplicating 3 onto
    // 1 yields 1 from dup2 and 0 from this function.
    return dup2(fd1, fd2) < 0 ? -1 : 0;
}
int _fileno(FILE* stream) {
    return fileno(stream);
}

} // extern "C"
