// The records behind the Win32 handles the layer hands out.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/win32.h"
#include "sdlwin/wgl/SwapPacer.h"

// The program's one module: GetModuleHandleW(nullptr) always returns the same one.
struct HINSTANCE__ {
    int unused = 0;
};

// The one stock icon and the one stock cursor, named by their resource ids.
struct HICON__ {
    WORD resourceId;
};

// The one stock brush, named by its GetStockObject index.
struct HBRUSH__ {
    int stockObject;
};

// Every window keeps its own device context, as CS_OWNDC gives on Windows.
struct HDC__ {
    HWND__* window;
};

struct HWND__ {
    HWND__() = default;
    HWND__(const HWND__&) = delete;
    HWND__& operator=(const HWND__&) = delete;

    HDC__ dc{this};
    SDL_Window* sdl = nullptr;
    std::uint32_t sdlId = 0;
    std::wstring className;
    HINSTANCE instance = nullptr;
    WNDPROC proc = nullptr;
    std::wstring title;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool alive = true;
    bool destroying = false;  // inside DestroyWindow, while its WM_DESTROY is handled
    bool visible = false;
    bool fullscreen = false;
    int pixelFormat = 0;
    std::uint64_t shownOrder = 0;  // when it was last shown; the latest visible one takes input
    sdlwin::SwapPacer pacer;
};

struct HGLRC__ {
    SDL_GLContext gl = nullptr;
    int pixelFormat = 0;  // a context can only be made current on a window of this format
    int swapInterval = 0;
    bool pacedByLayer = false;  // SDL refused the interval, so SwapBuffers waits itself
};
