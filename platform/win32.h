// The Win32, GDI, WGL and OpenGL 1.1 surface the program calls, and nothing more.
//
// On Windows this is the SDK. Elsewhere it declares the same names with the
// documented signatures and values, implemented by our own layer over SDL2
// (sdlwin/: win32/ the window-system calls, wgl/ the GL context calls,
// layer/ the state, SDL video and the process entry). The layer promises the
// calls and rules below and no more; anything else is left out on purpose, and
// a use outside the list fails as the real call fails on arguments it refuses.
//
// Implemented:
//  [x] GetModuleHandleW(nullptr): the program's one module.
//  [x] RegisterClassExW: needs the record's size, a procedure and a name not yet
//      taken (names compare without case). UnregisterClassW: refused while a
//      window of the class lives.
//  [x] LoadIconW(nullptr, IDI_WINLOGO), LoadCursorW(nullptr, IDC_ARROW),
//      GetStockObject(BLACK_BRUSH).
//  [x] CreateWindowExW of a registered class: created hidden, at the position and
//      size given; WS_POPUP makes it borderless, any other style a window the
//      window manager decorates (title bar, close and minimize buttons); only
//      WS_THICKFRAME lets the user size it (and so maximize it). The frame is the window manager's,
//      drawn outside the window: so the layer's frame is 0 thick, AdjustWindowRectEx leaves the
//      rectangle as it is, and the size given to CreateWindowExW is the client
//      area. GetClientRect: the window's size as SDL has it. DestroyWindow:
//      sends WM_DESTROY, drops the window's queued messages, lets go of a
//      context current on it. ShowWindow: SW_HIDE hides, any other command
//      shows and activates; returns whether it was visible.
//      SetForegroundWindow and SetFocus give a live window the keyboard.
//  [x] GetSystemMetrics(SM_CXSCREEN / SM_CYSCREEN): the size of the mode in effect.
//      ChangeDisplaySettingsW: a size the display offers at 32 bits per pixel
//      (fields left out keep their values), or null for the desktop's own mode;
//      a shown window covering the set mode is full-screen in it.
//      EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS): size, depth, refresh.
//  [x] ShowCursor: Win32's display counter; the cursor shows while it is >= 0.
//  [x] PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE): one message per call, never
//      waits, WM_QUIT only once nothing else is queued. TranslateMessage,
//      DispatchMessageW to a live window, DefWindowProcW (Alt+F4 sends WM_CLOSE),
//      PostQuitMessage.
//  [x] Keys as WM_KEYDOWN / WM_KEYUP, and as WM_SYSKEYDOWN / WM_SYSKEYUP for F10,
//      Alt, and keys pressed with Alt but not Ctrl, with Windows' lParam bits (a key
//      held since before the window had the keyboard was down before each of its
//      messages): letters, digits, F1-F12, arrows, editing keys, Escape, modifiers, keypad.
//      The window manager's close button and a quit request (Ctrl+C) as WM_CLOSE.
//  [x] MessageBoxW: one line "CAPTION: TEXT" on stderr (the text's first line), then
//      the box where a display is; returns IDOK when dismissed.
//  [x] QueryPerformanceCounter / QueryPerformanceFrequency (nanoseconds), Sleep.
//      GetProcessTimes of GetCurrentProcess(): kernel and user time of all the
//      process's threads (getrusage), in FILETIME's 100-ns units; creation and
//      exit times are left zero.
//  [x] GetCommandLineW (main's arguments, quoted as Windows quotes them) and
//      CommandLineToArgvW (Windows' splitting rules), LocalFree for its block.
//      GetStdHandle (null for a stream the process lacks), GetModuleFileNameW of
//      the program itself, GetFileAttributesW (exists, and whether a folder).
//      WideCharToMultiByte to CP_ACP, which is UTF-8 here (GetACP says so);
//      bytes of a name that are not UTF-8 come through the wide string unchanged.
//  [x] GetDC (one device context per window, as CS_OWNDC), ReleaseDC,
//      SetPixelFormat (once per window), SwapBuffers (paced to the refresh rate
//      where the display cannot sync).
//  [x] wglCreateContext (a legacy context, not made current), wglMakeCurrent (on
//      a device context of the context's pixel format), wglDeleteContext,
//      wglGetProcAddress (nothing while no context is current).
//  [x] wglChoosePixelFormatARB over the offered formats, with the attributes the
//      program names: booleans, acceleration, pixel type and swap method exact,
//      bit counts minimums. A success may return no format.
//  [x] wglCreateContextAttribsARB: major and minor version, profile mask (core
//      by default). wglSwapIntervalEXT.
//  [x] SetConsoleCtrlHandler: SIGINT comes as CTRL_C_EVENT, SIGHUP as
//      CTRL_CLOSE_EVENT, SIGTERM as CTRL_SHUTDOWN_EVENT, each to the handler on a
//      thread of its own; after a close or shutdown has been handled, or with no
//      handler, the signal ends the process. PostThreadMessageW of WM_QUIT to the
//      thread that makes windows (the one main runs on, or else the first to open
//      the display), from any thread: queued behind what waits, and a
//      message box up then goes, as a modal loop ends on WM_QUIT. GetCurrentThreadId.
//  [x] Mouse input to the window under the cursor, or to the one that holds the
//      capture: WM_MOUSEMOVE (only where the cursor moved), WM_LBUTTONDOWN/UP,
//      WM_RBUTTONDOWN/UP, WM_MBUTTONDOWN/UP in client coordinates (signed 16-bit
//      x and y in lParam), wParam the MK_ flags of the buttons and Shift/Ctrl held
//      after the event; WM_xBUTTONDBLCLK in place of every second press in a row
//      where the class has CS_DBLCLKS. WM_MOUSEWHEEL to the focused window:
//      wParam's high word the signed delta, 120 (WHEEL_DELTA) a notch, forward
//      positive, its low word the MK_ flags; lParam the cursor in screen coordinates.
//      ScreenToClient. SetCapture (returns the previous holder), ReleaseCapture,
//      GetCapture: while a window holds the capture, motion and button releases
//      outside it come to it; WM_CAPTURECHANGED (sent) goes to the holder that
//      loses it, also as it is destroyed.
//  [x] WS_OVERLAPPEDWINDOW (with WS_THICKFRAME and WS_MAXIMIZEBOX): a window the
//      user resizes and maximizes. WM_SIZE, sent from within the call or the peek
//      that learns of it: on a window's first show and after every change of a
//      shown window's client area or placement (minimize, maximize, restore);
//      wParam SIZE_RESTORED, SIZE_MINIMIZED or SIZE_MAXIMIZED, lParam the client
//      width and height (0 x 0 when minimized).
//      GetWindowLongPtrW / SetWindowLongPtrW of GWL_STYLE (the style decides the
//      decoration and sizing as at creation; WS_VISIBLE reads whether it shows,
//      and is not acted on when set), SetWindowPos (move, size, SWP_NOMOVE,
//      SWP_NOSIZE, SWP_SHOWWINDOW; z-order and SWP_FRAMECHANGED accepted and
//      without effect; covering a mode set with ChangeDisplaySettingsW makes it
//      full-screen, as showing does), GetWindowRect (the frame is 0 thick).
//      WM_PAINT once for each loss of a shown window's content (exposed, also on
//      first show), after posted messages and WM_QUIT, unless first validated by
//      ValidateRect of null or of a rectangle covering the client area. Windows
//      asks again until validated; a program that paints or passes WM_PAINT to
//      DefWindowProcW sees no difference.
//  [x] SetWindowTextW: the title bar's text.
//  [x] WaitMessage: returns once a message is queued or a paint is due (at once if
//      one already is), a WM_QUIT posted from another thread (an end signal's
//      handler) included.
//  [x] DragAcceptFiles: files dropped on the window while accepted come as one
//      posted WM_DROPFILES, wParam the HDROP, lParam 0 (SDL takes drops only while
//      some window accepts them); DragQueryFileW(drop, 0xFFFFFFFF) counts
//      them, DragQueryFileW(drop, i, buffer, size) copies the i-th full path
//      (returns its length without the terminator; with a null buffer, the length
//      needed); DragFinish frees the drop.
//  [x] main() calls WinMain as the runtime does.
//  [x] DeclareUnseenRun (the layer's own; nothing on Windows, where a hidden window
//      draws as well as any): the process shows no window from now on. Where no
//      display can be opened, CreateWindowExW then makes a window without one, which
//      GetDC, SetPixelFormat, the WGL calls and DestroyWindow take as any other; its
//      contexts are EGL's on Mesa's surfaceless platform, with no default framebuffer
//      (the program draws into framebuffers of its own), and ShowWindow,
//      SwapBuffers and SetWindowTextW do nothing for it.
//
// Left out on purpose, as the program never asks for them:
//  [ ] class atoms (MAKEINTATOM); other stock icons, cursors and brushes; resources.
//  [ ] WS_VISIBLE, parent and child windows, show commands that do not activate.
//  [ ] CW_USEDEFAULT; menus (AdjustWindowRectEx's menu flag adds nothing);
//      the styles' other bits; SetWindowLongPtrW of anything but GWL_STYLE.
//  [ ] PeekMessageW's window filter, message range and PM_NOREMOVE; GetMessageW;
//      WM_CHAR, the X buttons, horizontal wheels, the modal size loop and its
//      WM_ENTERSIZEMOVE and timers (the window manager sizes a window without
//      one), and the other messages nobody handles.
//  [ ] a message queue and a current context per thread: one thread makes windows.
//  [ ] float pixel-format attributes, context flags, layer planes, shared contexts;
//      a table of valid GL versions (the driver refuses one it lacks).
//  [ ] lpCmdLine: the program reads GetCommandLineW, and gets an empty line here.
//  [ ] displays other than the primary one.
#pragma once

#ifdef _WIN32

#ifndef UNICODE
#define UNICODE
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// CommandLineToArgvW, which WIN32_LEAN_AND_MEAN leaves out.
#include <shellapi.h>

// A hidden window draws into framebuffers of its own as well as a shown one: nothing to do.
inline void DeclareUnseenRun() {}

#else  // the declarations our Linux layer implements

#include <cstdint>

#define WINAPI
#define APIENTRY
#define CALLBACK

using BOOL = int;
using BYTE = unsigned char;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using LONGLONG = std::int64_t;
using FLOAT = float;
using ATOM = WORD;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using LPVOID = void*;
using LPSTR = char*;
using LPCSTR = const char*;
// Wide strings are the platform's wchar_t; the layer converts them to UTF-8.
using WCHAR = wchar_t;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

// Handles are opaque pointers to records only the layer knows.
struct HWND__;
struct HINSTANCE__;
struct HDC__;
struct HGLRC__;
struct HICON__;
struct HBRUSH__;
struct HMENU__;
struct HDROP__;
using HWND = HWND__*;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using HDC = HDC__*;
using HGLRC = HGLRC__*;
using HICON = HICON__*;
using HCURSOR = HICON;
using HBRUSH = HBRUSH__*;
using HMENU = HMENU__*;
using HDROP = HDROP__*;
using HGDIOBJ = void*;
using HANDLE = void*;
using HLOCAL = void*;

using WNDPROC = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
using PROC = INT_PTR(WINAPI*)();

struct POINT {
    LONG x;
    LONG y;
};
using POINTL = POINT;

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;

// A time in 100-nanosecond units, split in two halves as Windows keeps it.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct WNDCLASSEXW {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
};

// The display members of the record; the printer members that share their
// storage on Windows are left out.
struct DEVMODEW {
    WCHAR dmDeviceName[32];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    POINTL dmPosition;
    DWORD dmDisplayOrientation;
    DWORD dmDisplayFixedOutput;
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    WCHAR dmFormName[32];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
};

// The performance counter's 64-bit value. Windows makes it a union that also
// offers the two 32-bit halves; the program reads only the whole.
struct LARGE_INTEGER {
    LONGLONG QuadPart;
};

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};

inline LPWSTR MAKEINTRESOURCEW(WORD id) {
    return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(id));
}
#define IDI_WINLOGO MAKEINTRESOURCEW(32517)
#define IDC_ARROW MAKEINTRESOURCEW(32512)

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr int GWL_STYLE = -16;
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
inline const HWND HWND_TOP = nullptr;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWDEFAULT = 10;
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int BLACK_BRUSH = 4;

constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;
constexpr DWORD CDS_FULLSCREEN = 0x00000004;
constexpr DWORD ENUM_CURRENT_SETTINGS = 0xFFFFFFFFu;  // EnumDisplaySettingsW: the mode in effect
constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_FAILED = -1;
constexpr LONG DISP_CHANGE_BADMODE = -2;

constexpr UINT MB_OK = 0x00000000;
constexpr int IDOK = 1;

constexpr UINT PM_REMOVE = 0x0001;

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
constexpr UINT WM_DROPFILES = 0x0233;

// WM_SIZE's wParam.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
// The mouse messages' wParam: the buttons and modifier keys held.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr int WHEEL_DELTA = 120;

// The words packed in a message's parameters, as the SDK's macros read them.
constexpr WORD LOWORD(ULONG_PTR value) {
    return static_cast<WORD>(value & 0xFFFF);
}
constexpr WORD HIWORD(ULONG_PTR value) {
    return static_cast<WORD>((value >> 16) & 0xFFFF);
}
constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM wParam) {
    return static_cast<short>(HIWORD(wParam));
}

constexpr int VK_RETURN = 0x0D;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;

constexpr DWORD CTRL_C_EVENT = 0;
constexpr DWORD CTRL_BREAK_EVENT = 1;
constexpr DWORD CTRL_CLOSE_EVENT = 2;
constexpr DWORD CTRL_LOGOFF_EVENT = 5;
constexpr DWORD CTRL_SHUTDOWN_EVENT = 6;
using PHANDLER_ROUTINE = BOOL(WINAPI*)(DWORD event);

constexpr DWORD STD_OUTPUT_HANDLE = static_cast<DWORD>(-11);
constexpr DWORD STD_ERROR_HANDLE = static_cast<DWORD>(-12);
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;

HMODULE GetModuleHandleW(LPCWSTR moduleName);
HICON LoadIconW(HINSTANCE instance, LPCWSTR iconName);
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR cursorName);
HGDIOBJ GetStockObject(int object);
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
// The layer's frame is 0 thick: the rectangle stays as it is.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL GetWindowRect(HWND window, LPRECT rect);
// Only GWL_STYLE.
LONG_PTR GetWindowLongPtrW(HWND window, int index);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL SetWindowTextW(HWND window, LPCWSTR text);
BOOL ScreenToClient(HWND window, POINT* point);
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL ValidateRect(HWND window, const RECT* rect);
// shell32: files dropped on a window.
void DragAcceptFiles(HWND window, BOOL accept);
UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR file, UINT size);
void DragFinish(HDROP drop);
BOOL DestroyWindow(HWND window);
BOOL ShowWindow(HWND window, int command);
BOOL SetForegroundWindow(HWND window);
HWND SetFocus(HWND window);
int ShowCursor(BOOL show);
int GetSystemMetrics(int index);
LONG ChangeDisplaySettingsW(DEVMODEW* mode, DWORD flags);
// Only the primary display (null name) and ENUM_CURRENT_SETTINGS: fills the
// size, depth and refresh rate of the mode in effect. mode->dmSize must be
// sizeof(DEVMODEW).
BOOL EnumDisplaySettingsW(LPCWSTR deviceName, DWORD modeNumber, DEVMODEW* mode);
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// The command line and the process's own file.
LPWSTR GetCommandLineW();
// shell32: the line split as the runtime splits it for main's argv; freed with LocalFree.
LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* argumentCount);
HLOCAL LocalFree(HLOCAL memory);
// Null or INVALID_HANDLE_VALUE where the process has no such stream.
HANDLE GetStdHandle(DWORD which);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
DWORD GetFileAttributesW(LPCWSTR fileName);
// The system's code page: UTF-8 here.
UINT GetACP();
// Only CP_ACP with no flags and no default character.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR narrow,
                        int narrowSize, LPCSTR defaultChar, BOOL* usedDefaultChar);

BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Waits until a message is queued; a message already waiting returns at once.
BOOL WaitMessage();
// Only WM_QUIT, to the thread that makes windows; safe from any thread.
BOOL PostThreadMessageW(DWORD thread, UINT message, WPARAM wParam, LPARAM lParam);
DWORD GetCurrentThreadId();
// The console's events (end signals here), to the one handler registered.
BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add);

// A monotonic counter and its fixed rate in counts per second; neither fails.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// Gives up the CPU for at least this many milliseconds.
void Sleep(DWORD milliseconds);
// The process's own pseudo handle, as on Windows (HANDLE)-1.
HANDLE GetCurrentProcess();
// Only for GetCurrentProcess(): its CPU time so far, kernel and user apart.
BOOL GetProcessTimes(HANDLE process, FILETIME* creationTime, FILETIME* exitTime,
                     FILETIME* kernelTime, FILETIME* userTime);

HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor);
BOOL SwapBuffers(HDC dc);

HGLRC wglCreateContext(HDC dc);
BOOL wglMakeCurrent(HDC dc, HGLRC context);
BOOL wglDeleteContext(HGLRC context);
PROC wglGetProcAddress(LPCSTR name);

// The process shows no window from now on: with no display, windows are made without one.
void DeclareUnseenRun();

// The program's entry; the layer's main() calls it as the Windows runtime does.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

#endif  // _WIN32

// OpenGL 1.1, exported by the system's OpenGL library on both platforms.
// Everything newer is fetched at run time (gl/GlEntryPoints.h).
using GLenum = unsigned int;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLbyte = signed char;
using GLubyte = unsigned char;
using GLshort = short;
using GLushort = unsigned short;
using GLint = int;
using GLuint = unsigned int;
using GLsizei = int;
using GLfloat = float;
using GLclampf = float;
using GLdouble = double;
using GLclampd = double;
using GLvoid = void;

extern "C" {
void APIENTRY glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void APIENTRY glClear(GLbitfield mask);
void APIENTRY glClearDepth(GLclampd depth);
void APIENTRY glEnable(GLenum capability);
void APIENTRY glDisable(GLenum capability);
void APIENTRY glFrontFace(GLenum mode);
void APIENTRY glCullFace(GLenum mode);
void APIENTRY glDepthMask(GLboolean flag);
void APIENTRY glGetIntegerv(GLenum name, GLint* values);
const GLubyte* APIENTRY glGetString(GLenum name);
void APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices);
void APIENTRY glPointSize(GLfloat size);
void APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count);
void APIENTRY glPolygonMode(GLenum face, GLenum mode);
void APIENTRY glPolygonOffset(GLfloat factor, GLfloat units);
void APIENTRY glDepthFunc(GLenum function);
void APIENTRY glGenTextures(GLsizei count, GLuint* textures);
void APIENTRY glBindTexture(GLenum target, GLuint texture);
void APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                           GLsizei height, GLint border, GLenum format, GLenum type,
                           const GLvoid* pixels);
void APIENTRY glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width,
                              GLsizei height, GLenum format, GLenum type, const GLvoid* pixels);
void APIENTRY glTexParameteri(GLenum target, GLenum name, GLint value);
void APIENTRY glDeleteTextures(GLsizei count, const GLuint* textures);
void APIENTRY glPixelStorei(GLenum name, GLint value);
void APIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void APIENTRY glReadBuffer(GLenum mode);
void APIENTRY glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                           GLenum type, GLvoid* pixels);
}
