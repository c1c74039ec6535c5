// The window events SDL passes on from the window manager, as Windows tells a window of them.
#include "sdlwin/win32/WindowSize.h"

#include "sdlwin/layer/LayerState.h"
#include "sdlwin/win32/MessageQueue.h"

namespace sdlwin::sizing {

namespace {

// Turns SDL window events into the window's own fields and WM_SIZE messages. An event goes through
// follow, which stores what changed; a change of size or placement then passes to report, while a
// move or an expose ends there. What report sends is measured afresh from SDL and the placement,
// and goes out only if it differs from lastSize.
SizeReport currentSize(const HWND__& window) {
    SizeReport size{.sent = true};
    switch (window.placement) {
        case Placement::minimized:
            // A minimized window has no client area to speak of.
            size.kind = SIZE_MINIMIZED;
            return size;
        case Placement::maximized:
            size.kind = SIZE_MAXIMIZED;
            break;
        case Placement::normal:
            size.kind = SIZE_RESTORED;
            break;
    }
    SDL_GetWindowSize(window.sdl, &size.width, &size.height);
    return size;
}

// The sent flag counts too: currentSize sets it, so a lastSize where it is still false differs
// from every report and the first one goes out.
bool same(const SizeReport& a, const SizeReport& b) {
    return a.sent == b.sent && a.kind == b.kind && a.width == b.width && a.height == b.height;
}

// Width fills the low 16 bits and height the high: 800 by 600 gives 0x02580320.
LPARAM packSize(int width, int height) {
    return static_cast<LPARAM>((static_cast<DWORD>(height & 0xFFFF) << 16) |
                               static_cast<DWORD>(width & 0xFFFF));
}

}  // namespace

void report(HWND__& window) {
    if (!window.alive || !window.visible) return;
    const SizeReport size = currentSize(window);
    if (same(size, window.lastSize)) return;
    // Stored before sending, so that if handling the message leads back here with the size
    // unchanged, nothing is sent twice.
    window.lastSize = size;
    queue::send(window, WM_SIZE, size.kind, packSize(size.width, size.height));
}

void follow(HWND__& window, const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            window.width = event.data1;
            window.height = event.data2;
            break;
        case SDL_WINDOWEVENT_MOVED:
            window.x = event.data1;
            window.y = event.data2;
            return;
        case SDL_WINDOWEVENT_MINIMIZED:
            window.placement = Placement::minimized;
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            window.placement = Placement::maximized;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            window.placement = Placement::normal;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            if (window.visible) window.paintDue = true;
            return;
        default:
            return;
    }
    report(window);
}

}  // namespace sdlwin::sizing
