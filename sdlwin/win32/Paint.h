// WM_PAINT: asked once of a window whose content was lost, unless it was validated first.
#pragma once

#include "platform/win32.h"

namespace sdlwin::paint {

// The first shown window still to be painted; null when none is.
HWND__* windowToPaint();

// Fills in a WM_PAINT for that window; false when none is to be painted.
// NOTE: Windows asks again and again until the window is validated; once per
// loss is the same for a program that paints or passes WM_PAINT on to
// DefWindowProcW, and a loop that only peeks cannot spin on it.
bool takePaint(MSG* msg);

}  // namespace sdlwin::paint
