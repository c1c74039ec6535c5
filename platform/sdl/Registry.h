// The classes, windows and GL contexts the layer has handed out, and handle lookups.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/Handles.h"

namespace sdlwin {

struct WindowClass {
    std::wstring name;
    HINSTANCE instance;
    WNDPROC proc;
    UINT style;
    ATOM atom;
};

// The context current on a thread and the device context it draws to.
struct Binding {
    HGLRC__* context = nullptr;
    HDC__* dc = nullptr;
};

struct Registry {
    std::vector<WindowClass> classes;
    // Destroyed windows stay listed (not alive) until a probe reset, so a stale
    // handle never matches a newer window.
    std::vector<std::unique_ptr<HWND__>> windows;
    std::vector<std::unique_ptr<HGLRC__>> contexts;
    HWND__* focus = nullptr;
    std::uint64_t showCount = 0;
    ATOM lastAtom = 0xBFFF;  // registered classes take atoms from 0xC000, as on Windows
};

Registry& registry();
Binding& currentBinding();  // this thread's

// Handles are checked against the records before they are trusted.

// Window class names compare without regard to case, as Win32's do.
bool sameClassName(std::wstring_view a, std::wstring_view b);

// A class named by string or by atom (MAKEINTATOM), registered for that instance.
WindowClass* findClass(LPCWSTR name, HINSTANCE instance);
HWND__* liveWindow(HWND window);
HWND__* liveWindowWithSdlId(std::uint32_t sdlId);
HWND__* liveWindowOfDc(HDC dc);
HGLRC__* liveContext(HGLRC context);

// The window keyboard input and quit requests go to: the focus window, or else
// the visible window shown last. Null when there is none.
HWND__* inputWindow();

}  // namespace sdlwin
