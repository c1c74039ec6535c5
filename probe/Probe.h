// Test probe of the Linux platform layer: records what a user would see and
// injects the faults a real platform can produce. Linux only, and linked only
// into tests and benchmarks (the torvex_probe library), never the program.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "sdlwin/wgl/PixelFormats.h"
#include "sdlwin/win32/DisplayMode.h"

namespace probe {

struct MessageBoxRecord {
    HWND owner;
    std::wstring text;
    std::wstring caption;
};

// The mode the display is in: the desktop's own, or one a program asked for.
using DisplayMode = sdlwin::ScreenMode;

struct WindowRecord {
    HWND handle;
    std::wstring className;
    std::wstring title;
    int x;
    int y;
    int width;
    int height;
    bool alive;
    bool visible;
    bool fullscreen;  // shown covering a display mode set with CDS_FULLSCREEN
    int pixelFormat;  // 0 until SetPixelFormat succeeds
};

// One pixel format the layer offers to wglChoosePixelFormatARB, numbered from 1
// in list order.
using PixelFormatRecord = sdlwin::PixelFormat;

// A frame as it was presented: rows from the top, four bytes (RGBA) per pixel.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

// Forgets every record and fault, destroys what an earlier test left behind
// (the layer starts afresh), and from then on records message boxes instead
// of showing them.
void reset();

// What a user would see.
const std::vector<MessageBoxRecord>& messageBoxes();
DisplayMode displayMode();
int cursorCounter();                  // Win32's display counter: the cursor shows while it is >= 0
std::vector<WindowRecord> windows();  // every window created since reset, in order
int liveWindowCount();
int liveClassCount();
int liveContextCount();
HGLRC currentContext();
int swapCount();  // SwapBuffers calls since reset
// While on, every SwapBuffers keeps the frame it presents.
void captureFrames(bool on);
const Frame& lastFrame();  // the last frame presented while capturing
// The GL objects (buffers, vertex arrays, textures, shaders, programs, framebuffers,
// renderbuffers) that still existed in a context when it last stopped being current, each
// named like "buffer 3"; empty when everything made had been deleted.
std::vector<std::string> glObjectsAliveAtRelease();
std::vector<std::string> glObjectsAlive();  // the same, in the current context now

// What the program asked of the platform.
std::vector<std::string> fetchedNames();  // wglGetProcAddress names, in call order
std::vector<std::vector<int>> choosePixelFormatRequests();  // attribute lists, without the 0
std::vector<PixelFormatRecord> offeredPixelFormats();

// Faults.
void failCall(const std::string& function, int nthUse);  // that use returns the call's failure
void missingEntryPoint(const std::string& name);         // wglGetProcAddress returns null
void offerPixelFormats(std::vector<PixelFormatRecord> formats);
void setDisplayAvailable(bool available);  // false: as if no display could be opened
// What the program does meanwhile: action runs once, on the program's thread, at that use of
// one of the calls failCall takes, before the call decides.
void atCall(const std::string& function, int nthUse, std::function<void()> action);

// What GetCommandLineW returns from now on. A fact of the process, which a
// reset keeps: a test that sets it puts the old line back.
void setCommandLine(const std::wstring& line);

// Input, delivered through the window system as a user's would be. From the first reset
// on the mouse is the probe's alone: the display's own pointer, wherever it sits, is left
// out, so a window shown under it is not told of it.
void pressKey(int virtualKey);
void releaseKey(int virtualKey);
// A repeat of a key held from before the window had the keyboard: no press of it was seen.
void repeatHeldKey(int virtualKey);
void requestClose();  // the window manager asks the focused window to close
// The mouse, through SDL's own event queue, over the window that has the input:
// positions in its client coordinates (outside it too, as SDL reports them while
// the mouse is captured); buttons 1 left, 2 middle, 3 right, at the last position,
// with SDL's count of clicks in a row (2 for a double click); notches forward positive.
void moveMouse(int x, int y);
void pressButton(int button, int clicks = 1);
void releaseButton(int button, int clicks = 1);
void turnWheel(int notches);
// Files dropped on that window: one SDL drop of these UTF-8 paths.
void dropFiles(const std::vector<std::string>& utf8Paths);
// The user sizing that window. SDL asks the window manager; where there is none
// (Xvfb) nobody answers a minimize, restore or maximize, so the probe also posts
// the window event SDL would post for the answer.
void resizeWindow(int width, int height);
void minimizeWindow();
void restoreWindow();
void maximizeWindow();
void afterSwaps(int count, std::function<void()> action);  // runs once, inside that SwapBuffers

}  // namespace probe
