// A window's style at run time: full screen as a popup covering a set mode and
// back to a resizable overlapped window, and the title bar's text.
#include <gtest/gtest.h>

#include "sdlwin/layer/Handles.h"
#include "tests/platform/LayerSession.h"

namespace {

using namespace layer_test;
using WindowStyle = LayerSession;

// Checks that a style set through the Win32 calls shows up in the SDL window beneath. sdlFrame
// reduces SDL's window flags to the three answers compared here, and the tests set them against
// the stored style, the probe's records and the messages received. The full-screen test runs in
// the order a program would: change the style, set the display mode, then size the window, and the
// same again on the way back.
struct Frame {
    bool fullscreen;
    bool borderless;
    bool resizable;
};

Frame sdlFrame(HWND window) {
    const Uint32 flags = SDL_GetWindowFlags(window->sdl);
    return {(flags & SDL_WINDOW_FULLSCREEN) != 0, (flags & SDL_WINDOW_BORDERLESS) != 0,
            (flags & SDL_WINDOW_RESIZABLE) != 0};
}

// Compares edge by edge, so that a failure names the edge that differs.
void expectRect(const RECT& actual, const RECT& expected) {
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

TEST_F(WindowStyle, FullScreenAndBackAsTheProgramTogglesThem) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Read before any mode change, so that the end of the test can show the desktop's size is
    // back.
    SDL_DisplayMode desktop = {};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    HWND window = CreateWindowExW(0, className, L"toggled", WS_OVERLAPPEDWINDOW, 90, 70, 640, 480,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE), LONG_PTR(WS_OVERLAPPEDWINDOW));
    ShowWindow(window, SW_SHOW);
    // Showing the window adds WS_VISIBLE to the style it reports, though the program never set
    // that bit itself.
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE), LONG_PTR(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    const Frame windowed = sdlFrame(window);
    EXPECT_FALSE(windowed.fullscreen);
    EXPECT_FALSE(windowed.borderless);
    EXPECT_TRUE(windowed.resizable);
    // Kept as the program would keep it, since the way back needs both the old position and the
    // old size.
    RECT kept = {};
    ASSERT_TRUE(GetWindowRect(window, &kept));
    expectRect(kept, {90, 70, 90 + 640, 70 + 480});

    // To full screen.
    EXPECT_EQ(SetWindowLongPtrW(window, GWL_STYLE, LONG_PTR(WS_POPUP | WS_VISIBLE)),
              LONG_PTR(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    DEVMODEW mode = {};
    mode.dmSize = sizeof(DEVMODEW);
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmBitsPerPel = 32;
    mode.dmPelsWidth = static_cast<DWORD>(screenWidth);
    mode.dmPelsHeight = static_cast<DWORD>(screenHeight);
    ASSERT_EQ(ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    // Cleared after the style and mode changes, so that the messages checked below come from
    // SetWindowPos.
    received().clear();
    ASSERT_TRUE(SetWindowPos(window, HWND_TOP, 0, 0, screenWidth, screenHeight,
                             SWP_FRAMECHANGED | SWP_SHOWWINDOW));
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE), LONG_PTR(WS_POPUP | WS_VISIBLE));
    const Frame full = sdlFrame(window);
    EXPECT_TRUE(full.fullscreen);
    EXPECT_TRUE(full.borderless);
    EXPECT_FALSE(full.resizable);
    EXPECT_TRUE(probe::windows()[0].fullscreen);
    ASSERT_FALSE(received().empty());
    EXPECT_EQ(received().back().message, WM_SIZE);
    // The height goes in the high word and the width in the low word, the packing WM_SIZE uses.
    EXPECT_EQ(received().back().lParam,
              LPARAM((static_cast<DWORD>(screenHeight) << 16) | static_cast<DWORD>(screenWidth)));

    // And back, to the rectangle kept.
    ASSERT_EQ(ChangeDisplaySettingsW(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    // The call returns the style it replaces, here the popup style set on the way to full screen.
    EXPECT_EQ(SetWindowLongPtrW(window, GWL_STYLE, LONG_PTR(WS_OVERLAPPEDWINDOW | WS_VISIBLE)),
              LONG_PTR(WS_POPUP | WS_VISIBLE));
    received().clear();
    // SetWindowPos takes a width and a height, not edges, so they are worked out from the kept
    // rectangle: 730 - 90 = 640 and 550 - 70 = 480.
    ASSERT_TRUE(SetWindowPos(window, HWND_TOP, kept.left, kept.top, kept.right - kept.left,
                             kept.bottom - kept.top, SWP_FRAMECHANGED | SWP_SHOWWINDOW));
    const Frame back = sdlFrame(window);
    EXPECT_FALSE(back.fullscreen);
    EXPECT_FALSE(back.borderless);
    EXPECT_TRUE(back.resizable);
    EXPECT_FALSE(probe::windows()[0].fullscreen);
    EXPECT_FALSE(probe::displayMode().changed);
    SDL_DisplayMode now = {};
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &now), 0);
    EXPECT_EQ(now.w, desktop.w);
    EXPECT_EQ(now.h, desktop.h);
    RECT restored = {};
    ASSERT_TRUE(GetWindowRect(window, &restored));
    // Getting the same rectangle back shows that the trip through full screen lost neither
    // position nor size.
    expectRect(restored, kept);
    ASSERT_FALSE(received().empty());
    EXPECT_EQ(received().back().message, WM_SIZE);
    EXPECT_EQ(received().back().wParam, SIZE_RESTORED);
    EXPECT_EQ(received().back().lParam, LPARAM((480u << 16) | 640u));
}

TEST_F(WindowStyle, OnlyAThickFrameMakesAWindowTheUserCanSize) {
    struct Case {
        const char* name;
        DWORD style;
        Frame frame;
    };
    // The two bits are independent: WS_THICKFRAME decides whether the window is resizable, while
    // the popup cases are borderless with or without it.
    const Case cases[] = {
        {"overlapped window", WS_OVERLAPPEDWINDOW, {false, false, true}},
        {"fixed frame", WS_OVERLAPPEDWINDOW & ~WS_THICKFRAME, {false, false, false}},
        {"popup", WS_POPUP, {false, true, false}},
        {"sizable popup", WS_POPUP | WS_THICKFRAME, {false, true, true}},
    };
    HWND window = createTestWindow();
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        SetWindowLongPtrW(window, GWL_STYLE, LONG_PTR(tc.style));
        // The styles in the table lack WS_VISIBLE, yet it is still reported: the window is shown,
        // and setting a style does not hide it.
        EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE), LONG_PTR(tc.style | WS_VISIBLE));
        const Frame frame = sdlFrame(window);
        EXPECT_EQ(frame.borderless, tc.frame.borderless);
        EXPECT_EQ(frame.resizable, tc.frame.resizable);

        // The same style is also given at creation, because a new window has to get its frame
        // without any later style change.
        HWND created = CreateWindowExW(0, className, L"", tc.style, 0, 0, 100, 100, nullptr,
                                       nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(sdlFrame(created).borderless, tc.frame.borderless) << "at creation";
        EXPECT_EQ(sdlFrame(created).resizable, tc.frame.resizable) << "at creation";
        DestroyWindow(created);
    }
    // Only GWL_STYLE is kept.
    EXPECT_EQ(GetWindowLongPtrW(window, -20), 0);
    // An index that is not kept stores nothing and returns 0 as the previous value.
    EXPECT_EQ(SetWindowLongPtrW(window, -20, 1), 0);
    EXPECT_EQ(GetWindowLongPtrW(nullptr, GWL_STYLE), 0);
}

TEST_F(WindowStyle, TheCaptionReachesTheTitleBarInUtf8) {
    HWND window = createTestWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(SetWindowTextW(window, L"Torvex - mod\u00e8le \u6a21\u578b \U0001F9CA.glb"));
    EXPECT_STREQ(SDL_GetWindowTitle(window->sdl),
                 "Torvex - mod\xc3\xa8le \xe6\xa8\xa1\xe5\x9e\x8b \xf0\x9f\xa7\x8a.glb");
    EXPECT_EQ(probe::windows()[0].title, L"Torvex - mod\u00e8le \u6a21\u578b \U0001F9CA.glb");
    // A null text is accepted and leaves the title empty.
    ASSERT_TRUE(SetWindowTextW(window, nullptr));
    EXPECT_STREQ(SDL_GetWindowTitle(window->sdl), "");
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(SetWindowTextW(window, L"gone"));
}

}  // namespace
