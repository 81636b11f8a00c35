// The thread's message queue over Qt's event loop: Qt events reach window
// procedures as sent messages while GetMessageW waits; posted messages wait
// in this queue until GetMessageW hands them out.

#include "native_window.h"

#include <qm_win32/qt_bridge.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <deque>

namespace {

std::deque<MSG>& postedMessages() {
    static std::deque<MSG> messages;
    return messages;
}

QEventLoop*& waitingLoop() {
    static QEventLoop* loop = nullptr;
    return loop;
}

void post(const MSG& message) {
    postedMessages().push_back(message);
    if (QEventLoop* loop = waitingLoop())
        loop->quit();
}

} // namespace

extern "C" {

BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != nullptr && !IsWindow(window))
        return FALSE;
    post(MSG{window, message, wParam, lParam, 0, {0, 0}});
    return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
    post(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, 0, {0, 0}});
}

BOOL WINAPI GetMessageW(LPMSG message, HWND, UINT, UINT) {
    qm::win32::ensureApplication();
    auto& messages = postedMessages();
    while (messages.empty()) {
        QEventLoop loop;
        waitingLoop() = &loop;
        loop.exec();
        waitingLoop() = nullptr;
    }
    *message = messages.front();
    messages.pop_front();
    return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI TranslateMessage(const MSG*) {
    // Key messages come through Qt already translated.
    return FALSE;
}

LRESULT WINAPI DispatchMessageW(const MSG* message) {
    if (message == nullptr || message->hwnd == nullptr)
        return 0;
    return SendMessageW(message->hwnd, message->message, message->wParam, message->lParam);
}

} // extern "C"
