// Shared set-up for the platform layer's tests: a fresh probe, a class, GL windows.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/FunctionCast.h"
#include "platform/win32.h"
#include "probe/Probe.h"

namespace layer_test {

inline const wchar_t* const className = L"LayerTest";

// Every message the test windows receive, in order.
struct ReceivedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<ReceivedMessage>& received() {
    static std::vector<ReceivedMessage> messages;
    return messages;
}

// What the test windows received apart from the WM_SIZE and WM_PAINT every shown
// window gets.
inline std::vector<ReceivedMessage> receivedApartFromSizeAndPaint() {
    std::vector<ReceivedMessage> messages;
    for (const ReceivedMessage& m : received()) {
        if (m.message != WM_SIZE && m.message != WM_PAINT) messages.push_back(m);
    }
    return messages;
}

inline LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    received().push_back({window, message, wParam, lParam});
    return DefWindowProcW(window, message, wParam, lParam);
}

// An entry point as its own type.
template <typename Function>
Function fetch(const char* name) {
    return functionCast<Function>(wglGetProcAddress(name));
}

inline WNDCLASSEXW testClass() {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(WNDCLASSEXW);
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = recordingProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    return windowClass;
}

inline HWND createTestWindow(int width = 320, int height = 240) {
    return CreateWindowExW(0, className, L"layer test", WS_POPUP, 0, 0, width, height, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

// A point as the mouse messages carry it: signed 16-bit x and y.
inline LPARAM packedPoint(int x, int y) {
    return static_cast<LPARAM>(static_cast<std::uint16_t>(x) |
                               (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16));
}

// Takes every message waiting, dispatching each (so a WM_PAINT validates through
// DefWindowProcW), and returns them apart from the paints.
inline std::vector<MSG> takeMessages() {
    std::vector<MSG> taken;
    MSG msg = {};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&msg);
        if (msg.message != WM_PAINT) taken.push_back(msg);
    }
    return taken;
}

// Peeks and dispatches until `done` holds, for at most two seconds; whether it did.
template <typename Done>
bool pumpUntil(Done done) {
    const Uint64 end = SDL_GetTicks64() + 2000;
    MSG msg = {};
    while (!done()) {
        if (SDL_GetTicks64() > end) return false;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        } else {
            SDL_Delay(1);
        }
    }
    return true;
}

inline bool receivedAny(UINT message) {
    for (const ReceivedMessage& m : received()) {
        if (m.message == message) return true;
    }
    return false;
}

// Shows the window and waits for its first paint to be dispatched, so that
// nothing is left to paint.
inline bool showPainted(HWND window) {
    ShowWindow(window, SW_SHOW);
    return pumpUntil([] { return receivedAny(WM_PAINT); });
}

// A fresh probe and a registered class; fails the test at once without a display.
class LayerSession : public testing::Test {
protected:
    void SetUp() override {
        probe::reset();
        received().clear();
        const WNDCLASSEXW windowClass = testClass();
        ASSERT_NE(RegisterClassExW(&windowClass), 0);
        ASSERT_GT(GetSystemMetrics(SM_CXSCREEN), 0) << "these tests need an X display (Xvfb)";
        // The display's own pointer rests in the far corner, off the test windows, so
        // that only the probe's mouse reaches them: a window shown under the pointer
        // would be told of it, as on Windows.
        SDL_WarpMouseGlobal(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    }

    void TearDown() override { probe::reset(); }

    // A shown window with pixel format 1 and a legacy context current on it.
    HWND createCurrentGlWindow() {
        HWND window = createTestWindow();
        HDC dc = GetDC(window);
        PIXELFORMATDESCRIPTOR descriptor = {};
        if (window == nullptr || dc == nullptr || !SetPixelFormat(dc, 1, &descriptor)) {
            ADD_FAILURE() << "no window with pixel format 1";
            return nullptr;
        }
        HGLRC context = wglCreateContext(dc);
        if (context == nullptr || wglMakeCurrent(dc, context) != TRUE) {
            ADD_FAILURE() << "no current legacy context";
            return nullptr;
        }
        ShowWindow(window, SW_SHOW);
        return window;
    }
};

}  // namespace layer_test
