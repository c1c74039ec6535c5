// SDL video for the layer: opened on first need, and the GL visual every window gets.
#pragma once

#include <SDL.h>

#include <string>

namespace sdlwin::video {

// The SDL behaviour Win32 programs expect: closing the last window is not a
// quit request, and a full-screen window stays up when it loses focus.
void setHints();

// Opens SDL video on first use; false when no display can be opened.
bool open();

// Open, without trying to open it.
bool isOpen();

// Sets the GL buffer attributes that satisfy every pixel format the layer
// offers. SDL picks the X visual when a window is created and a context's
// config when it is created, so both must see the same attributes.
void requestVisual();

// An SDL window with the GL visual; falls back to a visual without alpha
// once, for good, if the display has none with it.
SDL_Window* createGlWindow(const std::string& title, int x, int y, int width, int height,
                           Uint32 flags);

// The desktop's own size on display 0; false without a display.
bool desktopSize(int& width, int& height);

// The refresh rate of the window's display, 60 Hz where SDL does not know it.
int refreshRate(SDL_Window* window);
// The same for display number `display` (0 is the primary one).
int displayRefreshRate(int display);

// Writes a failed SDL call and SDL's reason to stderr: the only trace a user
// gets of a failure the Win32 calls report as a bare null or FALSE.
void reportFailure(const char* call);

}  // namespace sdlwin::video
