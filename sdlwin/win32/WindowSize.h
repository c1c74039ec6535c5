// WM_SIZE: what a shown window is told of its client area and placement.
#pragma once

#include <SDL.h>

#include "platform/win32.h"

namespace sdlwin::sizing {

// Sends WM_SIZE to a shown window whose client size or placement changed since it
// was last told (and to one shown for the first time).
void report(HWND__& window);

// Follows the window manager's word on a window: its size, position, placement and
// lost content.
void follow(HWND__& window, const SDL_WindowEvent& event);

}  // namespace sdlwin::sizing
