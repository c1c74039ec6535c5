// The console's end events turned into the quit message of the program's thread.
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

BOOL WINAPI endRun(DWORD event) {
    // A load under way on the loop's thread sees no message: it stops at its next check.
    endRequest::ask();
    PostThreadMessageW(loopThread, WM_QUIT, 0, 0);
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) Sleep(teardownAllowance);
    return TRUE;
}

}  // namespace

void endOnSystemRequests() {
    loopThread = GetCurrentThreadId();
    SetConsoleCtrlHandler(endRun, TRUE);
}
