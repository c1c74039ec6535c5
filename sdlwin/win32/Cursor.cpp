// ShowCursor: Win32's display counter over SDL's cursor.
#include "sdlwin/win32/Cursor.h"

#include <SDL.h>

#include "sdlwin/layer/LayerState.h"
#include "sdlwin/layer/Video.h"

namespace sdlwin::cursor {

void apply() {
    if (video::isOpen()) {
        SDL_ShowCursor(layer().cursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
}

}  // namespace sdlwin::cursor

int ShowCursor(BOOL show) {
    int& counter = sdlwin::layer().cursorCounter;
    // Two hides from 0 reach -2, so one show gives -1 and the cursor stays hidden until a second
    // show brings it to 0.
    counter += show != FALSE ? 1 : -1;
    sdlwin::cursor::apply();
    return counter;
}
