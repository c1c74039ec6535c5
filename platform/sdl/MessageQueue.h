// This thread's queue of window messages, fed from SDL's events.
#pragma once

#include "platform/win32.h"

namespace sdlwin::queue {

void post(const MSG& message);

// Windows drops the queued messages of a window that is destroyed.
void dropMessagesFor(HWND window);

// Empties this thread's queue and forgets a pending quit.
void clear();

}  // namespace sdlwin::queue
