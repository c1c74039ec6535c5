// The window procedure: close requests end the loop, key messages fill the key state.
#include "app/Application.h"
#include "app/KeyState.h"

namespace {

// Key messages can arrive while no key state exists (early in start-up or late
// in shutdown); they are dropped then.
KeyState* liveKeyState() {
    return appHandle ? appHandle->keyState() : nullptr;
}

}  // namespace

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            PostQuitMessage(0);
            return 0;
        case WM_KEYDOWN:
            if (KeyState* keys = liveKeyState()) keys->keyDown(wParam);
            return 0;
        case WM_KEYUP:
            if (KeyState* keys = liveKeyState()) keys->keyUp(wParam);
            return 0;
#ifdef _WIN32
        case WM_ENDSESSION:
            // The session ends: Windows may end the process as soon as this returns,
            // so the desktop's mode goes back first; if the process lives on, the
            // quit ends the run as Escape does.
            if (wParam != FALSE) {
                ChangeDisplaySettingsW(nullptr, 0);
                PostQuitMessage(0);
            }
            return 0;
#endif
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}
