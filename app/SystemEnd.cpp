// The console's end events and the session's end turned into the quit message of the
// program's thread.
#include "app/SystemEnd.h"

#include "platform/EndRequest.h"
#include "platform/win32.h"

namespace {

// Set once, before the handler can run.
DWORD loopThread = 0;

// After a close, a log-off or a shutdown the system ends the process as soon as the
// handler returns: it waits instead, and the process ends from WinMain's return,
// after the teardown, well within this.
constexpr DWORD teardownAllowance = 10000;

// The run ends as Escape ends it: a load under way on the loop's thread sees no message,
// so it stops at its next check, and the loop then meets the quit.
void endTheRun() {
    endRequest::ask();
    PostThreadMessageW(loopThread, WM_QUIT, 0, 0);
}

BOOL WINAPI endRun(DWORD event) {
    endTheRun();
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) Sleep(teardownAllowance);
    return TRUE;
}

#ifdef _WIN32
// The session's end comes as messages to every top-level window, and the program's own
// window answers them from the loop's thread, which a load keeps busy for as long as it
// reads. A hidden window of a thread of its own answers meanwhile, so the end is seen
// whatever is loading. (The Linux layer has no session: SIGTERM comes to endRun.)
constexpr wchar_t sessionWatchClass[] = L"TorvexSessionWatch";

// The process ends from WinMain's return, which ends this wait; meanwhile what other threads
// send is answered (the teardown's change of the display mode is sent to every window).
void awaitTheTeardown() {
    const DWORD start = GetTickCount();
    for (DWORD waited = 0; waited < teardownAllowance; waited = GetTickCount() - start) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, teardownAllowance - waited, QS_SENDMESSAGE);
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

LRESULT CALLBACK watchSession(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_QUERYENDSESSION:
            // The session may end. The program's window cannot say so before its load is
            // done, and the system waits for its answer: the load is ended now, so that the
            // answer comes and the run ends with its teardown rather than killed.
            if (endRequest::loadIsUnderWay()) endTheRun();
            return TRUE;
        case WM_ENDSESSION:
            // The system may end the process once every window has answered: this answer
            // waits for the teardown, which puts the desktop's mode back. (Not from here as
            // well: two threads changing the mode at once each wait for the other's.)
            if (wParam != FALSE) {
                endTheRun();
                awaitTheTeardown();
            }
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The watching thread's life: its window, then its messages until the process ends.
DWORD WINAPI runSessionWatch(void*) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = watchSession;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = sessionWatchClass;
    if (RegisterClassExW(&windowClass) == 0) return 1;
    // Top-level, so the session's messages come to it, and never shown.
    if (!CreateWindowExW(0, sessionWatchClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                         instance, nullptr))
        return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}

// Without the thread the session's end is still seen between loads, by the program's window.
void watchTheSession() {
    const HANDLE thread = CreateThread(nullptr, 0, runSessionWatch, nullptr, 0, nullptr);
    if (thread != nullptr) CloseHandle(thread);
}
#endif

}  // namespace

void endOnSystemRequests() {
    loopThread = GetCurrentThreadId();
    SetConsoleCtrlHandler(endRun, TRUE);
#ifdef _WIN32
    watchTheSession();
#endif
}
