// Windows as SDL windows: creation, frame and client sizes, showing, focus and destruction.
#include <SDL.h>

#include <algorithm>
#include <memory>

#include "sdlwin/layer/EndSignals.h"
#include "sdlwin/layer/Hooks.h"
#include "sdlwin/layer/LayerState.h"
#include "sdlwin/layer/Utf8.h"
#include "sdlwin/layer/Video.h"
#include "sdlwin/wgl/Contexts.h"
#include "sdlwin/wgl/Surfaceless.h"
#include "sdlwin/win32/DropFiles.h"
#include "sdlwin/win32/MessageQueue.h"
#include "sdlwin/win32/MouseMessages.h"
#include "sdlwin/win32/Window.h"
#include "sdlwin/win32/WindowSize.h"
#include "sdlwin/win32/WindowStyle.h"

using namespace sdlwin;

namespace {

void giveInputFocus(HWND__& window) {
    layer().focus = &window;
    // X refuses input focus for a window that is not mapped.
    if (window.visible) {
        SDL_RaiseWindow(window.sdl);
        SDL_SetWindowInputFocus(window.sdl);
    }
}

}  // namespace

namespace sdlwin::window {

void show(HWND__& window) {
    if (!window.visible) {
        SDL_ShowWindow(window.sdl);
        window.visible = true;
        window.shownOrder = ++layer().showCount;
    }
    display::fitToMode(window);
    giveInputFocus(window);
    sizing::report(window);
}

void hide(HWND__& window) {
    window.visible = false;
    display::fitToMode(window);
    SDL_HideWindow(window.sdl);
    if (layer().focus == &window) {
        layer().focus = nullptr;
    }
}

}  // namespace sdlwin::window

HWND CreateWindowExW(DWORD /*exStyle*/, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU /*menu*/, HINSTANCE instance,
                     LPVOID /*param*/) {
    if (callFails("CreateWindowExW")) {
        return nullptr;
    }
    const WindowClass* windowClass = findClass(className, instance);
    if (windowClass == nullptr || parent != nullptr) {
        return nullptr;
    }
    // A run that shows nothing draws through EGL's surfaceless platform where it is there,
    // display or not: it needs no connection to a display, and where one is named it leaves
    // the display untouched. Where it is not there, a hidden window on the display does.
    const bool withoutDisplay = layer().process.unseenRun && surfaceless::open();
    if (!withoutDisplay && !video::open()) {
        if (layer().process.unseenRun) surfaceless::reportWhyNotOpen();
        return nullptr;
    }
    auto window = std::make_unique<HWND__>();
    window->className = windowClass->name;
    window->classStyle = windowClass->style;
    window->style = style & ~WS_VISIBLE;
    window->instance = windowClass->instance;
    window->proc = windowClass->proc;
    window->title = windowName != nullptr ? windowName : L"";
    window->x = x;
    window->y = y;
    window->width = std::max(width, 1);
    window->height = std::max(height, 1);

    if (withoutDisplay) {
        process::noteWindowThread();
        layer().windows.push_back(std::move(window));
        return layer().windows.back().get();
    }
    // Created hidden, as a window without WS_VISIBLE is. SDL sizes a window by
    // its client area and leaves the frame to the window manager; without
    // SDL_WINDOW_RESIZABLE it is held at that size, so it cannot be maximized.
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | style::creationFlags(style);
    window->sdl =
        video::createGlWindow(toUtf8(window->title), x, y, window->width, window->height, flags);
    if (window->sdl == nullptr) {
        return nullptr;
    }
    window->sdlId = SDL_GetWindowID(window->sdl);
    layer().windows.push_back(std::move(window));
    return layer().windows.back().get();
}

// The window manager draws the frame outside the window SDL makes, so the
// outer rectangle CreateWindowExW is given is the client area itself.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD /*style*/, BOOL /*menu*/, DWORD /*exStyle*/) {
    if (callFails("AdjustWindowRectEx")) {
        return FALSE;
    }
    return rect != nullptr ? TRUE : FALSE;
}

BOOL GetClientRect(HWND handle, LPRECT rect) {
    if (callFails("GetClientRect")) {
        return FALSE;
    }
    HWND__* window = liveWindow(handle);
    if (window == nullptr || rect == nullptr) {
        return FALSE;
    }
    int width = window->width;
    int height = window->height;
    if (window->sdl != nullptr) SDL_GetWindowSize(window->sdl, &width, &height);
    *rect = RECT{.left = 0, .top = 0, .right = width, .bottom = height};
    return TRUE;
}

BOOL DestroyWindow(HWND handle) {
    if (callFails("DestroyWindow")) {
        return FALSE;
    }
    HWND__* window = liveWindow(handle);
    // A procedure that destroys its window again while handling WM_DESTROY is refused.
    if (window == nullptr || window->destroying) {
        return FALSE;
    }
    window->destroying = true;
    if (layer().capture == window) {
        mouse::releaseCapture(true);
    }
    window->proc(window, WM_DESTROY, 0, 0);
    if (layer().current.dc == &window->dc) {
        releaseCurrentContext();
    }
    queue::dropMessagesFor(window);
    if (layer().focus == window) {
        layer().focus = nullptr;
    }
    if (window->sdl != nullptr) SDL_DestroyWindow(window->sdl);
    window->sdl = nullptr;
    window->alive = false;
    window->visible = false;
    window->fullscreen = false;
    window->acceptsFiles = false;
    drop::updateAcceptance();
    return TRUE;
}

BOOL ShowWindow(HWND handle, int command) {
    HWND__* window = liveWindow(handle);
    if (window == nullptr) {
        return FALSE;
    }
    const BOOL wasVisible = window->visible ? TRUE : FALSE;
    // Without a display there is nowhere to show it.
    if (window->sdl == nullptr) {
        return wasVisible;
    }
    // Every show command but SW_HIDE shows and activates, as SW_SHOW does.
    if (command == SW_HIDE) {
        window::hide(*window);
    } else {
        window::show(*window);
    }
    return wasVisible;
}

BOOL SetForegroundWindow(HWND handle) {
    if (callFails("SetForegroundWindow")) {
        return FALSE;
    }
    HWND__* window = liveWindow(handle);
    if (window == nullptr) {
        return FALSE;
    }
    giveInputFocus(*window);
    return TRUE;
}

HWND SetFocus(HWND handle) {
    if (callFails("SetFocus")) {
        return nullptr;
    }
    HWND__* window = liveWindow(handle);
    if (window == nullptr) {
        return nullptr;
    }
    HWND__* previous = layer().focus;
    giveInputFocus(*window);
    return previous;
}

void DeclareUnseenRun() {
    layer().process.unseenRun = true;
}
