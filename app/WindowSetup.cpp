// The window class, the hidden bootstrap window, the full-screen display mode
// and window or the framed window of a windowed run, the switch between the two,
// and their teardown.
#include <algorithm>

#include "app/AppTexts.h"
#include "app/Application.h"
#include "app/ScreenPlanes.h"
#include "app/WindowCaption.h"
#include "gl/GlDevice.h"

namespace {

constexpr int bootstrapWidth = 640;
constexpr int bootstrapHeight = 480;
constexpr DWORD displayBitsPerPixel = 32;
// A window like any other: the user sizes it, maximizes it, snaps it; the picture
// follows its client area.
constexpr DWORD framedStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD appWindowExStyle = WS_EX_APPWINDOW;

// The outer frame for a client area of this size, centred on the screen, or put at the top
// left where it does not fit, so its title bar stays in reach.
RECT centredFrame(int clientWidth, int clientHeight) {
    RECT frame = {0, 0, clientWidth, clientHeight};
    // Without the frame's size the window is made a frame smaller, not refused.
    if (!AdjustWindowRectEx(&frame, framedStyle, FALSE, appWindowExStyle)) {
        frame = {0, 0, clientWidth, clientHeight};
    }
    const int outerWidth = frame.right - frame.left;
    const int outerHeight = frame.bottom - frame.top;
    const int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2);
    const int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2);
    return {x, y, x + outerWidth, y + outerHeight};
}

#if defined(_WIN64)
// The records handed to the system carry their own size; these are the sizes
// 64-bit Windows checks for.
static_assert(sizeof(WNDCLASSEXW) == 80);
static_assert(sizeof(DEVMODEW) == 220);
#endif

}  // namespace

bool Application::initializeWindows(GlDevice* glDevice, int& screenWidth, int& screenHeight) {
    appHandle = this;
    instance = GetModuleHandleW(nullptr);
    applicationName = appText::applicationName;
    registerWindowClass();

    // The GL entry points can only be fetched through a context, and a window
    // takes one pixel format for life: so a hidden window carries the
    // throw-away context and the real window gets the real format.
    window = createAppWindow(bootstrapWidth, bootstrapHeight);
    if (!window) return false;
    ShowWindow(window, SW_HIDE);
    if (!glDevice->bootstrap(window)) {
        MessageBoxW(window, appText::extensionsFailed, appText::errorCaption, MB_OK);
        return false;
    }
    DestroyWindow(window);
    window = nullptr;

    if (options->windowed) {
        // The display keeps its mode and the cursor stays in view.
        window = createFramedWindow(screenWidth, screenHeight);
    } else {
        screenWidth = GetSystemMetrics(SM_CXSCREEN);
        screenHeight = GetSystemMetrics(SM_CYSCREEN);
        enterFullScreenMode(screenWidth, screenHeight);
        window = createAppWindow(screenWidth, screenHeight);
    }
    if (!window) return false;
    glDevice->setDeviceContext(GetDC(window));
    if (!glDevice->getDeviceContext() ||
        !glDevice->createContext(screenWidth, screenHeight, SCREEN_DEPTH, SCREEN_NEAR)) {
        MessageBoxW(window, appText::openGlFailed, appText::errorCaption, MB_OK);
        return false;
    }

    DragAcceptFiles(window, TRUE);

    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(window);
    if (!options->windowed) ShowCursor(FALSE);
    return true;
}

// Runs whatever the set-up reached: the display and cursor are restored and
// the class unregistered even after a failed start. A run that is windowed at
// its end has given both back already (or never took them), so it leaves them
// alone: restoring the desktop's mode would undo another program's, and a second
// ShowCursor(TRUE) would leave the counter one above where it was.
void Application::shutdownWindows() {
    if (fullScreen) {
        ShowCursor(TRUE);
        ChangeDisplaySettingsW(nullptr, 0);
    }
    DestroyWindow(window);
    window = nullptr;
    UnregisterClassW(applicationName, instance);
    instance = nullptr;
    appHandle = nullptr;
}

void Application::registerWindowClass() {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(WNDCLASSEXW);
    // Double clicks reset the view.
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC | CS_DBLCLKS;
    windowClass.lpfnWndProc = windowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(nullptr, IDI_WINLOGO);
    windowClass.hIconSm = windowClass.hIcon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = applicationName;
    // A failed registration shows up as the window creation that follows failing.
    RegisterClassExW(&windowClass);
}

HWND Application::createAppWindow(int width, int height) {
    return CreateWindowExW(appWindowExStyle, applicationName, applicationName, WS_POPUP, 0, 0,
                           width, height, nullptr, nullptr, instance, nullptr);
}

// The window of a windowed run: its client area is the size asked for (kept
// as asked where that is larger than the screen), centred. Gives back the client
// area the system made, which the picture follows: Windows holds a window to a
// little more than the screen.
HWND Application::createFramedWindow(int& clientWidth, int& clientHeight) {
    clientWidth = options->windowWidth;
    clientHeight = options->windowHeight;
    const RECT frame = centredFrame(clientWidth, clientHeight);
    HWND framed = CreateWindowExW(appWindowExStyle, applicationName, applicationName, framedStyle,
                                  frame.left, frame.top, frame.right - frame.left,
                                  frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    RECT client = {};
    if (framed && GetClientRect(framed, &client) && client.right > 0 && client.bottom > 0) {
        clientWidth = client.right;
        clientHeight = client.bottom;
    }
    return framed;
}

void Application::enterFullScreenMode(int width, int height) {
    DEVMODEW mode = {};
    mode.dmSize = sizeof(DEVMODEW);
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmBitsPerPel = displayBitsPerPixel;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    // The mode is the desktop's own size; if the switch is refused the window
    // still covers the screen at the current depth.
    ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN);
}

void Application::toggleFullScreen() {
    if (fullScreen) {
        leaveFullScreen();
    } else {
        enterFullScreen();
    }
}

// The window becomes the borderless one covering the desktop's own size, as a run
// without options starts; where it stood is kept for the way back.
void Application::enterFullScreen() {
    if (!GetWindowRect(window, &windowedFrame)) windowedFrame = {};
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(WS_POPUP | WS_VISIBLE));
    enterFullScreenMode(width, height);
    SetWindowPos(window, HWND_TOP, 0, 0, width, height, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    ShowCursor(FALSE);
    fullScreen = true;
}

// The desktop's mode back, and a sizable window where the window last stood, or centred
// at the size a windowed run gets.
void Application::leaveFullScreen() {
    ChangeDisplaySettingsW(nullptr, 0);
    RECT frame = windowedFrame;
    if (frame.right <= frame.left || frame.bottom <= frame.top) {
        frame = centredFrame(options->windowWidth, options->windowHeight);
    }
    SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(framedStyle | WS_VISIBLE));
    SetWindowPos(window, HWND_TOP, frame.left, frame.top, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    ShowCursor(TRUE);
    fullScreen = false;
}
