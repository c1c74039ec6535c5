// Device contexts: GetDC, ReleaseDC, SetPixelFormat and SwapBuffers.
#include <SDL.h>

#include "platform/sdl/Faults.h"
#include "platform/sdl/GlReadback.h"
#include "platform/sdl/PixelFormats.h"
#include "platform/sdl/ProbeLog.h"
#include "platform/sdl/Registry.h"
#include "platform/sdl/Video.h"

using namespace sdlwin;

HDC GetDC(HWND handle) {
    if (faults::failsNow("GetDC")) {
        return nullptr;
    }
    HWND__* window = liveWindow(handle);
    return window != nullptr ? &window->dc : nullptr;
}

int ReleaseDC(HWND handle, HDC dc) {
    if (faults::failsNow("ReleaseDC")) {
        return 0;
    }
    HWND__* window = liveWindowOfDc(dc);
    return window != nullptr && window == handle ? 1 : 0;
}

// Every window already has a visual good for every offered format (see
// video::requestVisual), so setting one only records which it is.
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* /*descriptor*/) {
    if (faults::failsNow("SetPixelFormat")) {
        return FALSE;
    }
    HWND__* window = liveWindowOfDc(dc);
    const int formatCount = static_cast<int>(formats::offered().size());
    // As on Windows, a window's pixel format can be set only once.
    if (window == nullptr || window->pixelFormat != 0 || format < 1 || format > formatCount) {
        return FALSE;
    }
    window->pixelFormat = format;
    return TRUE;
}

BOOL SwapBuffers(HDC dc) {
    if (faults::failsNow("SwapBuffers")) {
        return FALSE;
    }
    HWND__* window = liveWindowOfDc(dc);
    const Binding& binding = currentBinding();
    if (window == nullptr || binding.dc != dc) {
        return FALSE;
    }
    const HGLRC__& context = *binding.context;
    if (context.pacedByLayer && context.swapInterval > 0) {
        window->pacer.waitForPresentation(context.swapInterval, video::refreshRate(window->sdl));
    }
    if (probeLog().captureFrames) {
        probeLog().lastFrame = readBackBuffer(window->sdl);
    }
    SDL_GL_SwapWindow(window->sdl);
    countSwap();
    return TRUE;
}
