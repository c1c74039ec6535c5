// Device contexts: GetDC, ReleaseDC, SetPixelFormat and SwapBuffers.
#include <SDL.h>

#include "sdlwin/layer/Hooks.h"
#include "sdlwin/layer/LayerState.h"
#include "sdlwin/layer/Video.h"

using namespace sdlwin;

HDC GetDC(HWND handle) {
    if (callFails("GetDC")) {
        return nullptr;
    }
    HWND__* window = liveWindow(handle);
    return window != nullptr ? &window->dc : nullptr;
}

int ReleaseDC(HWND handle, HDC dc) {
    if (callFails("ReleaseDC")) {
        return 0;
    }
    HWND__* window = liveWindowOfDc(dc);
    return window != nullptr && window == handle ? 1 : 0;
}

// Every window already has a visual good for every offered format (see
// video::requestVisual), so setting one only records which it is.
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* /*descriptor*/) {
    if (callFails("SetPixelFormat")) {
        return FALSE;
    }
    HWND__* window = liveWindowOfDc(dc);
    const int formatCount = static_cast<int>(layer().pixelFormats.size());
    // As on Windows, a window's pixel format can be set only once.
    if (window == nullptr || window->pixelFormat != 0 || format < 1 || format > formatCount) {
        return FALSE;
    }
    window->pixelFormat = format;
    return TRUE;
}

BOOL SwapBuffers(HDC dc) {
    if (callFails("SwapBuffers")) {
        return FALSE;
    }
    HWND__* window = liveWindowOfDc(dc);
    const Binding& binding = layer().current;
    if (window == nullptr || binding.dc != dc) {
        return FALSE;
    }
    const HGLRC__& context = *binding.context;
    // A window without a display has no buffers to swap.
    if (window->sdl == nullptr) {
        return TRUE;
    }
    if (context.pacedByLayer && context.swapInterval > 0) {
        window->pacer.waitForPresentation(context.swapInterval, video::refreshRate(window->sdl));
    }
    if (hooks.framePresenting != nullptr) {
        hooks.framePresenting(window->sdl);
    }
    SDL_GL_SwapWindow(window->sdl);
    if (hooks.framePresented != nullptr) {
        hooks.framePresented();
    }
    return TRUE;
}
