/*
 * Subclasses the view's window so that WM_DROPFILES becomes one call to the engine with the
 * dropped paths in UTF-8. The view travels as the subclass's reference data, and other messages
 * continue down the subclass chain.
 */
#include "windows_file_drop.h"

#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace qm::plugins {
namespace {

constexpr UINT_PTR kSubclassId = 0x51D7;

std::string toUtf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.c_str(), -1, nullptr,
                                         0, nullptr, nullptr);
    // The size includes the terminator because the length was given as -1: 0 means a failed
    // conversion, 1 an empty text, and "a" gives 2.
    if (size <= 1)
        return {};
    std::string utf8(static_cast<size_t>(size - 1), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.c_str(), -1, utf8.data(), size, nullptr,
                        nullptr);
    return utf8;
}

void deliverDrop(HDROP drop, QmViewRef view) {
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    std::vector<std::string> paths;
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        // The reported length leaves out the terminator, which the next call writes as well; the
        // resize then cuts it off.
        std::wstring path(length + 1, L'\0');
        DragQueryFileW(drop, i, path.data(), length + 1);
        path.resize(length);
        const std::string utf8 = toUtf8(path);
        // A path that is not valid text cannot be opened by the app.
        if (!utf8.empty())
            paths.push_back(utf8);
    }
    DragFinish(drop);
    std::vector<const char*> pointers;
    // Pointers are taken once the list is complete, since a growing vector moves its strings and
    // could leave earlier pointers dangling.
    for (const auto& path : paths)
        pointers.push_back(path.c_str());
    if (!pointers.empty())
        QmViewDeliverDroppedFiles(view, static_cast<int>(pointers.size()), pointers.data());
}

LRESULT CALLBACK DropProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR view) {
    if (message == WM_DROPFILES) {
        deliverDrop(reinterpret_cast<HDROP>(wParam), reinterpret_cast<QmViewRef>(view));
        return 0;
    }
    // A subclass has to be removed before its window is gone, and this is the last message a
    // window receives.
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, DropProcedure, kSubclassId);
    return DefSubclassProc(window, message, wParam, lParam);
}

} // namespace

void AcceptFileDrops(QmViewRef view) {
    HWND window = QmViewGetHWND(view);
    if (window == nullptr)
        return;
    DragAcceptFiles(window, TRUE);
    SetWindowSubclass(window, DropProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(view));
}

} // namespace qm::plugins
