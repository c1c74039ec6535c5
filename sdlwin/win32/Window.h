// Showing and hiding a window, shared by ShowWindow and SetWindowPos.
#pragma once

#include "platform/win32.h"

namespace sdlwin::window {

// Shows and activates, as SW_SHOW does; a window shown for the first time is told its size.
void show(HWND__& window);
void hide(HWND__& window);

}  // namespace sdlwin::window
