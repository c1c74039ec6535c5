// The window procedure: close requests end the loop, key messages fill the key state, and
// the user's input goes to the application.
#include "app/Application.h"
#include "app/KeyState.h"
#include "platform/EndRequest.h"

namespace {

// Key messages can arrive while no key state exists (early in start-up or late
// in shutdown); they are dropped then.
KeyState* liveKeyState() {
    return appHandle ? appHandle->keyState() : nullptr;
}

#ifdef _WIN32
constexpr UINT_PTR sizeLoopTimer = 1;
#endif

}  // namespace

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            PostQuitMessage(0);
            return 0;
        case WM_KEYDOWN:
            if (KeyState* keys = liveKeyState()) keys->keyDown(wParam);
            if (appHandle) appHandle->onKeyDown(wParam, lParam);
            return 0;
        case WM_KEYUP:
            if (KeyState* keys = liveKeyState()) keys->keyUp(wParam);
            return 0;
        case WM_SYSKEYDOWN:
            // Alt+Enter; every other system key (Alt+F4 among them) as the system has it.
            if (appHandle && appHandle->onSystemKeyDown(wParam, lParam)) return 0;
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MOUSEWHEEL:
            if (appHandle) appHandle->onMouse(message, wParam, lParam);
            return 0;
        case WM_CAPTURECHANGED:
            if (appHandle) appHandle->onCaptureLost();
            return 0;
        case WM_SIZE:
            if (appHandle) {
                appHandle->onSize(wParam, LOWORD(static_cast<ULONG_PTR>(lParam)),
                                  HIWORD(static_cast<ULONG_PTR>(lParam)));
            }
            return 0;
        case WM_PAINT:
            // The picture is drawn by the loop; the next iteration draws it, paused or not.
            ValidateRect(window, nullptr);
            if (appHandle) appHandle->onPaint();
            return 0;
        case WM_DROPFILES:
            if (appHandle) {
                appHandle->onDropFiles(reinterpret_cast<HDROP>(wParam));
            } else {
                DragFinish(reinterpret_cast<HDROP>(wParam));
            }
            return 0;
#ifdef _WIN32
        // While the system sizes or moves the window its own loop runs, not the program's:
        // a timer keeps the frames coming, so the picture follows the edge being dragged.
        case WM_ENTERSIZEMOVE:
            SetTimer(window, sizeLoopTimer, USER_TIMER_MINIMUM, nullptr);
            return 0;
        case WM_EXITSIZEMOVE:
            KillTimer(window, sizeLoopTimer);
            return 0;
        case WM_TIMER:
            if (wParam == sizeLoopTimer && appHandle) appHandle->drawFrameNow();
            return 0;
        case WM_SYSCHAR:
            // Alt+Enter is the program's: without this the system would chime at it.
            if (wParam == L'\r') return 0;
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_ENDSESSION:
            // The session ends: Windows may end the process as soon as this returns,
            // so the desktop's mode goes back first; if the process lives on, the
            // quit ends the run as Escape does.
            if (wParam != FALSE) {
                ChangeDisplaySettingsW(nullptr, 0);
                endRequest::ask();
                PostQuitMessage(0);
            }
            return 0;
#endif
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}
