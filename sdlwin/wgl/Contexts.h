// GL contexts as WGL makes them: created not current, then made current on a DC.
#pragma once

#include "platform/win32.h"
#include "sdlwin/wgl/ContextRequest.h"

namespace sdlwin {

// A context of the kind asked for, for the DC's window, which must have a
// pixel format. Whatever was current before stays current.
HGLRC createContext(HDC dc, const ContextRequest& request);

// Leaves this thread with no current context.
void releaseCurrentContext();

// Deletes every context, for a reset of the layer.
void deleteAllContexts();

}  // namespace sdlwin
