// The points where a test harness may watch or steer the layer. Every hook is
// null in the program, so there each call behaves as the real one does.
#pragma once

#include <SDL.h>

#include <string_view>

#include "platform/win32.h"

namespace sdlwin {

struct LayerHooks {
    // True when this use of the named call is to fail, as the real call can.
    bool (*callFails)(std::string_view call) = nullptr;
    // True when the driver is to lack this entry point.
    bool (*entryPointMissing)(std::string_view name) = nullptr;
    // True when no display is to be found.
    bool (*displayMissing)() = nullptr;
    // Sees each name asked of wglGetProcAddress, and each attribute list asked
    // of wglChoosePixelFormatARB, before the call decides.
    void (*entryPointAsked)(const char* name) = nullptr;
    void (*pixelFormatAsked)(const int* attributes) = nullptr;
    // Sees each message box; true when it is only to be noted, not shown.
    bool (*boxTaken)(HWND owner, std::wstring_view text, std::wstring_view caption) = nullptr;
    // Around each SwapBuffers: just before the frame is presented, and after.
    void (*framePresenting)(SDL_Window* window) = nullptr;
    void (*framePresented)() = nullptr;
    // Just before the current context stops being current.
    void (*contextLetGo)() = nullptr;
    // True when the display's own pointer is to be left out: a harness that moves the
    // mouse itself (marking its events with injectedMouseId) is not to be disturbed by
    // wherever the real pointer sits when a window appears under it.
    bool (*displayPointerIgnored)() = nullptr;
};

// The mouse a harness's own events come from (SDL's `which`).
inline constexpr Uint32 injectedMouseId = 0x50524F42;

extern LayerHooks hooks;

inline bool callFails(std::string_view call) {
    return hooks.callFails != nullptr && hooks.callFails(call);
}

}  // namespace sdlwin
