// The clock, Sleep and the refresh rate the program paces its frames by.
#include <chrono>
#include <thread>

#include "sdlwin/layer/Video.h"
#include "sdlwin/win32/DisplayMode.h"

using namespace sdlwin;

namespace {

// The counter counts the steady clock's nanoseconds.
using Counts = std::chrono::nanoseconds;

}  // namespace

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    count->QuadPart =
        std::chrono::duration_cast<Counts>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    frequency->QuadPart = Counts::period::den;
    return TRUE;
}

void Sleep(DWORD milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The refresh rate is the one SwapBuffers paces to where the display has no
// vertical sync, so a program that paces by it agrees with the layer.
BOOL EnumDisplaySettingsW(LPCWSTR deviceName, DWORD modeNumber, DEVMODEW* mode) {
    if (deviceName != nullptr || modeNumber != ENUM_CURRENT_SETTINGS || mode == nullptr ||
        mode->dmSize != sizeof(DEVMODEW) || !video::open()) {
        return FALSE;
    }
    const ScreenMode current = display::currentMode();
    mode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    mode->dmBitsPerPel = static_cast<DWORD>(current.bitsPerPixel);
    mode->dmPelsWidth = static_cast<DWORD>(current.width);
    mode->dmPelsHeight = static_cast<DWORD>(current.height);
    mode->dmDisplayFrequency = static_cast<DWORD>(video::displayRefreshRate(0));
    return TRUE;
}
