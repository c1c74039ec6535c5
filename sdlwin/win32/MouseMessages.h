// SDL mouse events as the WM_MOUSEMOVE, button and wheel messages Windows posts.
#pragma once

#include <SDL.h>

#include "platform/win32.h"

namespace sdlwin {

// Windows' view of which mouse buttons are down, built from the button events seen so far.
class MouseState {
public:
    // Follows a button event; false for a button Windows programs are not told about here.
    bool follow(const SDL_MouseButtonEvent& event);
    // The MK_ bits of the buttons held.
    WPARAM buttonsHeld() const { return held_; }

    // Windows reports a move only where the cursor moved: false for the point a
    // window was last told of. Notes the point as told.
    bool movedTo(HWND window, POINT client);

private:
    WPARAM held_ = 0;
    HWND lastWindow_ = nullptr;
    POINT lastPoint_{};
};

}  // namespace sdlwin

namespace sdlwin::mouse {

// Posts the message an SDL mouse event makes, if any: to the window holding the
// capture, else to the window under the cursor; the wheel to the focused window.
void post(const SDL_Event& event);

// Where a window's client area lies on the screen.
POINT clientOrigin(const HWND__& window);

// Lets go of the capture a window holds, telling it with WM_CAPTURECHANGED when `tell`.
void releaseCapture(bool tell);

}  // namespace sdlwin::mouse
