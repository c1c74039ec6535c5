// The display mode set with ChangeDisplaySettingsW, and the windows full-screen in it.
#pragma once

#include "platform/win32.h"

namespace sdlwin {

// A display mode: the desktop's own (changed = false), or one a program set.
struct ScreenMode {
    bool changed = false;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};

}  // namespace sdlwin

namespace sdlwin::display {

// The mode in effect; all zero without a display.
ScreenMode currentMode();

// Makes a shown window that covers the set mode full-screen, and returns any
// other window to its own size.
void fitToMode(HWND__& window);

// Returns a full-screen window that no longer covers the set mode to its own size, and
// makes none full-screen.
void leaveUnlessWanted(HWND__& window);

}  // namespace sdlwin::display
