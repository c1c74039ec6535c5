// GWL_STYLE, SetWindowPos, GetWindowRect and the title bar's text.
#include "sdlwin/win32/WindowStyle.h"

#include <algorithm>

#include "sdlwin/layer/LayerState.h"
#include "sdlwin/layer/Utf8.h"
#include "sdlwin/win32/DisplayMode.h"
#include "sdlwin/win32/Window.h"
#include "sdlwin/win32/WindowSize.h"

namespace sdlwin::style {

namespace {

bool bordered(DWORD style) {
    return (style & WS_POPUP) == 0;
}

// Only a thick frame lets the user size the window, and so maximize it.
bool resizable(DWORD style) {
    return (style & WS_THICKFRAME) != 0;
}

}  // namespace

Uint32 creationFlags(DWORD style) {
    return (bordered(style) ? 0 : SDL_WINDOW_BORDERLESS) |
           (resizable(style) ? SDL_WINDOW_RESIZABLE : 0);
}

void applyFrame(HWND__& window) {
    if (window.fullscreen) return;
    SDL_SetWindowBordered(window.sdl, bordered(window.style) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(window.sdl, resizable(window.style) ? SDL_TRUE : SDL_FALSE);
}

}  // namespace sdlwin::style

using namespace sdlwin;

LONG_PTR GetWindowLongPtrW(HWND handle, int index) {
    HWND__* window = liveWindow(handle);
    if (window == nullptr || index != GWL_STYLE) {
        return 0;
    }
    return static_cast<LONG_PTR>(window->style | (window->visible ? WS_VISIBLE : 0));
}

// WS_VISIBLE in the new style is not acted on: ShowWindow and SWP_SHOWWINDOW show.
LONG_PTR SetWindowLongPtrW(HWND handle, int index, LONG_PTR value) {
    HWND__* window = liveWindow(handle);
    if (window == nullptr || index != GWL_STYLE) {
        return 0;
    }
    const LONG_PTR previous = GetWindowLongPtrW(handle, index);
    window->style = static_cast<DWORD>(value) & ~WS_VISIBLE;
    style::applyFrame(*window);
    return previous;
}

// A full-screen window that no longer covers the mode leaves full screen before
// it moves, and one that now covers it enters full screen after, so SDL sizes
// the window it has and not the mode. The window is placed over the mode before
// it enters: SDL asks the window manager for full screen, and where none runs
// nothing else would move or size it, so it would stay where it stood while SDL
// reports the mode's size.
BOOL SetWindowPos(HWND handle, HWND /*insertAfter*/, int x, int y, int width, int height,
                  UINT flags) {
    HWND__* window = liveWindow(handle);
    if (window == nullptr) {
        return FALSE;
    }
    if ((flags & SWP_NOMOVE) == 0) {
        window->x = x;
        window->y = y;
    }
    if ((flags & SWP_NOSIZE) == 0) {
        window->width = std::max(width, 1);
        window->height = std::max(height, 1);
    }
    display::leaveUnlessWanted(*window);
    if (!window->fullscreen) {
        if ((flags & SWP_NOMOVE) == 0) SDL_SetWindowPosition(window->sdl, window->x, window->y);
        if ((flags & SWP_NOSIZE) == 0)
            SDL_SetWindowSize(window->sdl, window->width, window->height);
    }
    if ((flags & SWP_SHOWWINDOW) != 0) {
        window::show(*window);
    }
    display::fitToMode(*window);
    sizing::report(*window);
    return TRUE;
}

BOOL GetWindowRect(HWND handle, LPRECT rect) {
    HWND__* window = liveWindow(handle);
    if (window == nullptr || rect == nullptr) {
        return FALSE;
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    SDL_GetWindowSize(window->sdl, &width, &height);
    *rect = RECT{.left = x, .top = y, .right = x + width, .bottom = y + height};
    return TRUE;
}

BOOL SetWindowTextW(HWND handle, LPCWSTR text) {
    HWND__* window = liveWindow(handle);
    if (window == nullptr) {
        return FALSE;
    }
    window->title = text != nullptr ? text : L"";
    SDL_SetWindowTitle(window->sdl, toUtf8(window->title).c_str());
    return TRUE;
}
