// A window's style as the window manager shows it: decorated or not, resizable or not.
#pragma once

#include <SDL.h>

#include "platform/win32.h"

namespace sdlwin::style {

// The SDL flags a window of this style is created with.
Uint32 creationFlags(DWORD style);

// Puts the style's decoration and sizing on the window. SDL leaves a full-screen
// window's alone, so this is done again as the window leaves full screen.
void applyFrame(HWND__& window);

}  // namespace sdlwin::style
