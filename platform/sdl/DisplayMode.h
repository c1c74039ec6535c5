// The display mode set with ChangeDisplaySettingsW, and the windows full-screen in it.
#pragma once

#include "platform/probe.h"
#include "platform/sdl/Handles.h"

namespace sdlwin::display {

// The mode in effect: changed = false while it is the desktop's own.
probe::DisplayMode currentMode();

// Makes a shown window that covers the set mode full-screen, and returns any
// other window to its own size.
void fitToMode(HWND__& window);

// Back to the desktop's own mode, with every full-screen window back to normal.
void restoreDesktop();

}  // namespace sdlwin::display
