// All of the layer's state in one record, cleared in one place, and the handle lookups.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sdlwin/layer/Handles.h"
#include "sdlwin/wgl/PixelFormats.h"
#include "sdlwin/win32/DisplayMode.h"
#include "sdlwin/win32/KeyMessages.h"
#include "sdlwin/win32/MouseMessages.h"

namespace sdlwin {

struct WindowClass {
    std::wstring name;
    HINSTANCE instance;
    WNDPROC proc;
    UINT style;
};

// The files of a drop that SDL is still delivering, one event per file.
struct DropInProgress {
    std::uint32_t sdlWindowId = 0;
    std::vector<std::wstring> files;
};

// The context current on the program's thread and the device context it draws to.
struct Binding {
    HGLRC__* context = nullptr;
    HDC__* dc = nullptr;
};

// NOTE: one record for the one thread that makes windows: Windows keeps a
// queue and a current context per thread, and the program has one such thread.
struct LayerState {
    // Classes, windows and contexts handed out. Destroyed windows stay listed
    // (not alive) until the next reset, so a stale handle never matches a newer window.
    std::vector<WindowClass> classes;
    ATOM lastAtom = 0xBFFF;  // registered classes take atoms from 0xC000, as on Windows
    std::vector<std::unique_ptr<HWND__>> windows;
    std::vector<std::unique_ptr<HGLRC__>> contexts;
    HWND__* focus = nullptr;
    std::uint64_t showCount = 0;
    Binding current;

    // Messages and input.
    std::deque<MSG> messages;
    bool quitPending = false;
    int exitCode = 0;
    KeyboardState keyboard;
    MouseState mouse;
    HWND__* capture = nullptr;  // the window SetCapture gave the mouse to
    DropInProgress dropping;
    std::vector<std::unique_ptr<HDROP__>> drops;  // handed out and not yet finished
    int cursorCounter = 0;  // Win32's display counter: the cursor shows while it is >= 0

    // The display and what it offers.
    ScreenMode setMode;  // changed = false while the desktop's own mode is in effect
    std::vector<PixelFormat> pixelFormats = defaultPixelFormats();
    // Facts of the process, which a reset keeps: its command line, and what
    // SDL found of the display.
    struct {
        std::wstring commandLine;
        bool streamMissing[3] = {};  // stdin, stdout, stderr closed when the program started
        bool videoOpenFailed = false;
        bool alphaVisualAvailable = true;
        // DeclareUnseenRun was called: with no display, windows are made without one.
        bool unseenRun = false;
    } process;
};

LayerState& layer();

// Destroys every window and context still alive, drops the events SDL holds
// for them, puts the desktop's mode and the cursor back, and starts the
// record afresh. SDL itself stays open, and the process facts stay known.
void resetLayer();

// Handles are checked against the records before they are trusted.

// Window class names compare without regard to case, as Win32's do.
bool sameClassName(std::wstring_view a, std::wstring_view b);
WindowClass* findClass(LPCWSTR name, HINSTANCE instance);
HWND__* liveWindow(HWND window);
HWND__* liveWindowWithSdlId(std::uint32_t sdlId);
HWND__* liveWindowOfDc(HDC dc);
HGLRC__* liveContext(HGLRC context);
HDROP__* liveDrop(HDROP drop);

// The window keyboard input and quit requests go to: the focus window, or else
// the visible window shown last. Null when there is none.
HWND__* inputWindow();

}  // namespace sdlwin
