// The records behind the Win32 handles the layer hands out.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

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

// Where a window stands between minimized and maximized, as the window manager last said.
enum class Placement { normal, minimized, maximized };

// The last WM_SIZE a window was sent, so that one goes only when something changed.
struct SizeReport {
    bool sent = false;
    WPARAM kind = 0;
    int width = 0;
    int height = 0;
};

// A window of an unseen run made where there is no display has no SDL window (sdl null):
// it keeps its records, and its contexts are the surfaceless platform's.
struct HWND__ {
    HWND__() = default;
    HWND__(const HWND__&) = delete;
    HWND__& operator=(const HWND__&) = delete;

    HDC__ dc{this};
    SDL_Window* sdl = nullptr;
    std::uint32_t sdlId = 0;
    std::wstring className;
    UINT classStyle = 0;
    HINSTANCE instance = nullptr;
    WNDPROC proc = nullptr;
    std::wstring title;
    DWORD style = 0;  // without WS_VISIBLE, which `visible` keeps
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool alive = true;
    bool destroying = false;  // inside DestroyWindow, while its WM_DESTROY is handled
    bool visible = false;
    bool fullscreen = false;
    bool acceptsFiles = false;
    bool paintDue = false;  // its content was lost: one WM_PAINT is to come, unless validated first
    Placement placement = Placement::normal;
    SizeReport lastSize;
    int pixelFormat = 0;
    std::uint64_t shownOrder = 0;  // when it was last shown; the latest visible one takes input
    sdlwin::SwapPacer pacer;
};

struct HGLRC__ {
    SDL_GLContext gl = nullptr;
    void* surfaceless = nullptr;  // an EGL context in place of gl, for a window without SDL's
    bool madeCurrent = false;     // a surfaceless one has had its first viewport
    int pixelFormat = 0;          // a context can only be made current on a window of this format
    int swapInterval = 0;
    bool pacedByLayer = false;  // SDL refused the interval, so SwapBuffers waits itself
};

// The full paths of one drop, as DragQueryFileW hands them out.
struct HDROP__ {
    std::vector<std::wstring> files;
};
