// The program's queue of window messages, fed from SDL's events.
#pragma once

#include "platform/win32.h"

namespace sdlwin::queue {

void post(const MSG& message);

// Windows drops the queued messages of a window that is destroyed.
void dropMessagesFor(HWND window);

}  // namespace sdlwin::queue
