// WM_PAINT: asked of a window whose content was lost, until it is validated.
#pragma once

#include "platform/win32.h"

namespace sdlwin::paint {

// The first shown window still to be painted; null when none is.
HWND__* windowToPaint();

// Fills in a WM_PAINT for that window; false when none is to be painted. The
// window stays to be painted until validated, as on Windows.
bool takePaint(MSG* msg);

}  // namespace sdlwin::paint
