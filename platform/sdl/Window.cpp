// Windows as SDL windows: creation, showing, focus and destruction.
#include <SDL.h>

#include <algorithm>
#include <memory>

#include "platform/sdl/Contexts.h"
#include "platform/sdl/DisplayMode.h"
#include "platform/sdl/Faults.h"
#include "platform/sdl/MessageQueue.h"
#include "platform/sdl/Registry.h"
#include "platform/sdl/Utf8.h"
#include "platform/sdl/Video.h"

using namespace sdlwin;

namespace {

constexpr DWORD WS_VISIBLE = 0x10000000;

// The show commands that display a window without activating it.
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;

// Every other command counts as activating, unknown ones included. SW_HIDE would too, but
// ShowWindow sends it to hide() first.
bool activates(int command) {
    return command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE && command != SW_SHOWNA;
}

// The registry records the focus even for a hidden window; SDL hears of it only once the window is
// visible, when show() with an activating command calls this again.
void giveInputFocus(HWND__& window) {
    registry().focus = &window;
    // X refuses input focus for a window that is not mapped.
    if (window.visible) {
        SDL_RaiseWindow(window.sdl);
        SDL_SetWindowInputFocus(window.sdl);
    }
}

void show(HWND__& window, int command) {
    if (!window.visible) {
        SDL_ShowWindow(window.sdl);
        window.visible = true;
        // Counts only changes from hidden to visible: the first window shown gets 1, showing it
        // again while visible keeps 1, and hiding then showing it takes the next number.
        window.shownOrder = ++registry().showCount;
    }
    display::fitToMode(window);
    if (activates(command)) {
        giveInputFocus(window);
    }
}

void hide(HWND__& window) {
    // Cleared before fitToMode, so that it already sees the window as hidden.
    window.visible = false;
    display::fitToMode(window);
    SDL_HideWindow(window.sdl);
    if (registry().focus == &window) {
        registry().focus = nullptr;
    }
}

}  // namespace

HWND CreateWindowExW(DWORD /*exStyle*/, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU /*menu*/, HINSTANCE instance,
                     LPVOID /*param*/) {
    if (faults::failsNow("CreateWindowExW")) {
        return nullptr;
    }
    const WindowClass* windowClass = findClass(className, instance);
    // video::open() comes last, so a call refused for its class or parent does not start video.
    if (windowClass == nullptr || (parent != nullptr && liveWindow(parent) == nullptr) ||
        !video::open()) {
        return nullptr;
    }
    auto window = std::make_unique<HWND__>();
    window->className = windowClass->name;
    window->instance = windowClass->instance;
    window->proc = windowClass->proc;
    window->title = windowName != nullptr ? windowName : L"";
    window->x = x;
    window->y = y;
    // A zero or negative size becomes 1: a width of -5 gives 1.
    window->width = std::max(width, 1);
    window->height = std::max(height, 1);

    // Always created hidden, so that WS_VISIBLE goes through show(), which keeps visible,
    // shownOrder and the focus in step.
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN |
                         ((style & WS_POPUP) != 0 ? SDL_WINDOW_BORDERLESS : 0);
    window->sdl =
        video::createGlWindow(toUtf8(window->title), x, y, window->width, window->height, flags);
    // The record is not registered yet, so returning frees it.
    if (window->sdl == nullptr) {
        return nullptr;
    }
    window->sdlId = SDL_GetWindowID(window->sdl);
    // Taken before the move, which leaves the local pointer null; the record itself stays at the
    // same address.
    HWND__* created = window.get();
    registry().windows.push_back(std::move(window));
    if ((style & WS_VISIBLE) != 0) {
        show(*created, SW_SHOW);
    }
    return created;
}

BOOL DestroyWindow(HWND handle) {
    if (faults::failsNow("DestroyWindow")) {
        return FALSE;
    }
    HWND__* window = liveWindow(handle);
    // A procedure that destroys its window again while handling WM_DESTROY is refused.
    if (window == nullptr || window->destroying) {
        return FALSE;
    }
    window->destroying = true;
    // Runs while the SDL window still exists and the record is still marked alive. Messages the
    // procedure queues for this window are dropped below with the rest.
    window->proc(window, WM_DESTROY, 0, 0);
    // The binding points into this record's dc, so the context is let go before the SDL window is
    // destroyed.
    if (currentBinding().dc == &window->dc) {
        releaseCurrentContext();
    }
    queue::dropMessagesFor(window);
    if (registry().focus == window) {
        registry().focus = nullptr;
    }
    SDL_DestroyWindow(window->sdl);
    window->sdl = nullptr;
    // The record is not erased from the registry here, only marked dead.
    window->alive = false;
    window->visible = false;
    window->fullscreen = false;
    return TRUE;
}

BOOL ShowWindow(HWND handle, int command) {
    HWND__* window = liveWindow(handle);
    if (window == nullptr) {
        return FALSE;
    }
    // Read before show() or hide() changes it. The result is the earlier visibility, not success:
    // showing a hidden window returns FALSE, as a dead handle does.
    const BOOL wasVisible = window->visible ? TRUE : FALSE;
    if (command == SW_HIDE) {
        hide(*window);
    } else {
        show(*window, command);
    }
    return wasVisible;
}

BOOL SetForegroundWindow(HWND handle) {
    if (faults::failsNow("SetForegroundWindow")) {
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
    if (faults::failsNow("SetFocus")) {
        return nullptr;
    }
    // Read before giveInputFocus overwrites it. A null result can mean either failure or that no
    // window had the focus.
    HWND__* previous = registry().focus;
    if (handle == nullptr) {
        registry().focus = nullptr;
        return previous;
    }
    HWND__* window = liveWindow(handle);
    if (window == nullptr) {
        return nullptr;
    }
    giveInputFocus(*window);
    return previous;
}
