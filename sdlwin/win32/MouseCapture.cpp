// SetCapture, ReleaseCapture, GetCapture and ScreenToClient.
#include <SDL.h>

#include "sdlwin/layer/LayerState.h"
#include "sdlwin/win32/MessageQueue.h"
#include "sdlwin/win32/MouseMessages.h"

using namespace sdlwin;

HWND SetCapture(HWND handle) {
    HWND__* window = liveWindow(handle);
    if (window == nullptr) {
        return nullptr;
    }
    HWND__* previous = layer().capture;
    layer().capture = window;
    // NOTE: SDL grabs the pointer only for a window that has the mouse; where it
    // cannot, it still keeps the pointer while a button is held, which is when a
    // program captures.
    SDL_CaptureMouse(SDL_TRUE);
    if (previous != nullptr && previous != window) {
        queue::send(*previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    }
    return previous;
}

BOOL ReleaseCapture() {
    mouse::releaseCapture(true);
    return TRUE;
}

HWND GetCapture() {
    return layer().capture;
}

BOOL ScreenToClient(HWND handle, POINT* point) {
    HWND__* window = liveWindow(handle);
    if (window == nullptr || point == nullptr) {
        return FALSE;
    }
    const POINT origin = mouse::clientOrigin(*window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}
