// GetSystemMetrics and ChangeDisplaySettingsW over SDL's display modes.
#include "sdlwin/win32/DisplayMode.h"

#include <SDL.h>

#include "sdlwin/layer/Hooks.h"
#include "sdlwin/layer/LayerState.h"
#include "sdlwin/layer/Video.h"
#include "sdlwin/win32/WindowStyle.h"

namespace sdlwin::display {

namespace {

constexpr int supportedBitsPerPixel = 32;

bool covers(const HWND__& window, const ScreenMode& mode) {
    return window.x <= 0 && window.y <= 0 && window.x + window.width >= mode.width &&
           window.y + window.height >= mode.height;
}

// Where the mode is the desktop's own size no mode switch is needed; any other
// size is a real one, which SDL makes while the window is full-screen.
bool enterFullscreen(SDL_Window* window, const ScreenMode& mode) {
    int desktopWidth = 0;
    int desktopHeight = 0;
    if (video::desktopSize(desktopWidth, desktopHeight) && desktopWidth == mode.width &&
        desktopHeight == mode.height) {
        return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    }
    SDL_DisplayMode wanted{};
    wanted.w = mode.width;
    wanted.h = mode.height;
    return SDL_SetWindowDisplayMode(window, &wanted) == 0 &&
           SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0;
}

// A shown window that covers a mode a program set is full-screen.
bool wantsFullscreen(const HWND__& window) {
    const ScreenMode& setMode = layer().setMode;
    return window.visible && setMode.changed && covers(window, setMode);
}

bool displayOffers(int width, int height) {
    int desktopWidth = 0;
    int desktopHeight = 0;
    if (!video::desktopSize(desktopWidth, desktopHeight)) {
        return false;
    }
    if (width == desktopWidth && height == desktopHeight) {
        return true;
    }
    const int modeCount = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < modeCount; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w == width && mode.h == height) {
            return true;
        }
    }
    return false;
}

void fitAllWindows() {
    for (const auto& window : layer().windows) {
        if (window->alive) {
            fitToMode(*window);
        }
    }
}

LONG changeTo(const DEVMODEW& mode) {
    if (mode.dmSize != sizeof(DEVMODEW)) {
        return DISP_CHANGE_BADMODE;
    }
    int width = 0;
    int height = 0;
    if (!video::desktopSize(width, height)) {
        return DISP_CHANGE_FAILED;
    }
    // Fields the record does not name keep the values in effect now.
    const ScreenMode& setMode = layer().setMode;
    if (setMode.changed) {
        width = setMode.width;
        height = setMode.height;
    }
    if ((mode.dmFields & DM_PELSWIDTH) != 0) {
        width = static_cast<int>(mode.dmPelsWidth);
    }
    if ((mode.dmFields & DM_PELSHEIGHT) != 0) {
        height = static_cast<int>(mode.dmPelsHeight);
    }
    const bool depthSupported = (mode.dmFields & DM_BITSPERPEL) == 0 ||
                                mode.dmBitsPerPel == static_cast<DWORD>(supportedBitsPerPixel);
    if (!depthSupported || !displayOffers(width, height)) {
        return DISP_CHANGE_BADMODE;
    }
    layer().setMode = {true, width, height, supportedBitsPerPixel};
    fitAllWindows();
    return DISP_CHANGE_SUCCESSFUL;
}

// Back to the desktop's own mode, with every full-screen window back to normal.
void restoreDesktop() {
    layer().setMode = ScreenMode{};
    fitAllWindows();
}

}  // namespace

ScreenMode currentMode() {
    const ScreenMode& setMode = layer().setMode;
    if (setMode.changed) {
        return setMode;
    }
    int width = 0;
    int height = 0;
    if (!video::desktopSize(width, height)) {
        return {false, 0, 0, 0};
    }
    return {false, width, height, supportedBitsPerPixel};
}

void fitToMode(HWND__& window) {
    if (wantsFullscreen(window) && !window.fullscreen) {
        window.fullscreen = enterFullscreen(window.sdl, layer().setMode);
        return;
    }
    leaveUnlessWanted(window);
}

void leaveUnlessWanted(HWND__& window) {
    if (!window.fullscreen || wantsFullscreen(window)) {
        return;
    }
    SDL_SetWindowFullscreen(window.sdl, 0);
    window.fullscreen = false;
    style::applyFrame(window);
}

}  // namespace sdlwin::display

using namespace sdlwin;

int GetSystemMetrics(int index) {
    if (callFails("GetSystemMetrics") || (index != SM_CXSCREEN && index != SM_CYSCREEN) ||
        !video::open()) {
        return 0;
    }
    // As on Windows, the screen is the size of the mode in effect.
    const ScreenMode mode = display::currentMode();
    return index == SM_CXSCREEN ? mode.width : mode.height;
}

// CDS_FULLSCREEN and no flags alike change the mode until the desktop's is restored.
LONG ChangeDisplaySettingsW(DEVMODEW* mode, DWORD /*flags*/) {
    if (callFails("ChangeDisplaySettingsW")) {
        return DISP_CHANGE_FAILED;
    }
    if (mode == nullptr) {
        display::restoreDesktop();
        return DISP_CHANGE_SUCCESSFUL;
    }
    return display::changeTo(*mode);
}
