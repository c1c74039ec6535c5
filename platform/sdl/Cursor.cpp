// ShowCursor: Win32's display counter over SDL's cursor.
#include "platform/sdl/Cursor.h"

#include <SDL.h>

#include "platform/sdl/Video.h"
#include "platform/win32.h"

namespace sdlwin::cursor {

namespace {

// Keeps one count for the whole process, moved by one per ShowCursor call; the cursor shows while
// it is 0 or more, so after two hides (-2) it takes two shows to bring it back.
int displayCounter = 0;

}  // namespace

int counter() {
    return displayCounter;
}

void resetCounter() {
    displayCounter = 0;
    apply();
}

int step(bool show) {
    displayCounter += show ? 1 : -1;
    apply();
    return displayCounter;
}

void apply() {
    if (video::isOpen()) {
        SDL_ShowCursor(displayCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
}

}  // namespace sdlwin::cursor

int ShowCursor(BOOL show) {
    return sdlwin::cursor::step(show != FALSE);
}
