// The program's queue of window messages, fed from SDL's events.
#pragma once

#include "platform/win32.h"

namespace sdlwin::queue {

void post(const MSG& message);

// Calls the window's procedure at once, as Windows does for the messages it sends
// rather than posts (WM_SIZE, WM_CAPTURECHANGED).
LRESULT send(HWND__& window, UINT message, WPARAM wParam, LPARAM lParam);

// PostThreadMessageW's WM_QUIT, from any thread: queued behind what is waiting at the
// program thread's next PeekMessageW.
void postThreadQuit(int exitCode);

// Whether a WM_QUIT waits for the program's thread, posted in either way: a modal
// loop (a message box's) ends on it at once and leaves it for the program's loop.
bool quitWaiting();

// Windows drops the queued messages of a window that is destroyed.
void dropMessagesFor(HWND window);

}  // namespace sdlwin::queue
