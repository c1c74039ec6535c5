// The paint message and ValidateRect.
#include "sdlwin/win32/Paint.h"

#include <SDL.h>

#include "sdlwin/layer/LayerState.h"

namespace sdlwin::paint {

HWND__* windowToPaint() {
    for (const auto& window : layer().windows) {
        if (window->alive && window->visible && window->paintDue) {
            return window.get();
        }
    }
    return nullptr;
}

bool takePaint(MSG* msg) {
    HWND__* window = windowToPaint();
    if (window == nullptr) return false;
    window->paintDue = false;
    *msg = MSG{};
    msg->hwnd = window;
    msg->message = WM_PAINT;
    msg->time = SDL_GetTicks();
    return true;
}

}  // namespace sdlwin::paint

using namespace sdlwin;

// The whole client area, or a rectangle that covers it, validates the window;
// after a part of it the rest is still to be painted.
BOOL ValidateRect(HWND handle, const RECT* rect) {
    HWND__* window = liveWindow(handle);
    if (window == nullptr) {
        return FALSE;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window->sdl, &width, &height);
    if (rect == nullptr ||
        (rect->left <= 0 && rect->top <= 0 && rect->right >= width && rect->bottom >= height)) {
        window->paintDue = false;
    }
    return TRUE;
}
