// Framed and borderless windows: the outer rectangle from AdjustWindowRectEx
// gives the client area asked for, and the frame is the window manager's.
#include <SDL.h>
#include <gtest/gtest.h>

#include "sdlwin/layer/Handles.h"
#include "tests/platform/LayerSession.h"

namespace {

using namespace layer_test;
using FramedWindows = LayerSession;

constexpr DWORD framedStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// A window made the way a program makes one of a given client size: the
// outer rectangle from AdjustWindowRectEx, placed at (x, y).
TEST_F(FramedWindows, TheAdjustedRectangleGivesTheClientAreaAskedFor) {
    struct Case {
        const char* name;
        DWORD style;
        int x;
        int y;
        int width;
        int height;
        bool bordered;
    };
    const Case cases[] = {
        {"captioned", framedStyle, 240, 212, 800, 600, true},
        // Windows gives every overlapped window a caption.
        {"plain overlapped", WS_OVERLAPPED, 10, 20, 331, 257, true},
        {"popup", WS_POPUP, 0, 0, 640, 480, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        RECT outer = {0, 0, tc.width, tc.height};
        ASSERT_TRUE(AdjustWindowRectEx(&outer, tc.style, FALSE, WS_EX_APPWINDOW));
        // The frame is drawn outside the window SDL makes: nothing to add.
        EXPECT_EQ(outer.left, 0);
        EXPECT_EQ(outer.top, 0);
        EXPECT_EQ(outer.right, tc.width);
        EXPECT_EQ(outer.bottom, tc.height);

        HWND window =
            CreateWindowExW(WS_EX_APPWINDOW, className, L"framed", tc.style, tc.x + outer.left,
                            tc.y + outer.top, outer.right - outer.left, outer.bottom - outer.top,
                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
        RECT client = {-1, -1, -1, -1};
        ASSERT_TRUE(GetClientRect(window, &client));
        EXPECT_EQ(client.left, 0);
        EXPECT_EQ(client.top, 0);
        EXPECT_EQ(client.right, tc.width);
        EXPECT_EQ(client.bottom, tc.height);

        const probe::WindowRecord record = probe::windows().back();
        EXPECT_EQ(record.x, tc.x);
        EXPECT_EQ(record.y, tc.y);
        EXPECT_FALSE(record.fullscreen);
        // What SDL made of it: the frame left to the window manager or not, never resizable,
        // so the window manager offers no maximize either.
        SDL_Window* sdl = window->sdl;
        int sdlWidth = 0;
        int sdlHeight = 0;
        SDL_GetWindowSize(sdl, &sdlWidth, &sdlHeight);
        EXPECT_EQ(sdlWidth, tc.width);
        EXPECT_EQ(sdlHeight, tc.height);
        const Uint32 flags = SDL_GetWindowFlags(sdl);
        EXPECT_EQ((flags & SDL_WINDOW_BORDERLESS) == 0, tc.bordered);
        EXPECT_EQ(flags & SDL_WINDOW_RESIZABLE, 0u);
        EXPECT_TRUE(DestroyWindow(window));
    }
}

TEST_F(FramedWindows, RectangleCallsFailAsWindowsDoes) {
    HWND window = createTestWindow();
    ASSERT_NE(window, nullptr);
    RECT outer = {0, 0, 800, 600};
    RECT client = {};
    // Uses are counted from the probe's reset: these are the first of each.
    probe::failCall("AdjustWindowRectEx", 1);
    probe::failCall("GetClientRect", 1);
    EXPECT_FALSE(AdjustWindowRectEx(&outer, framedStyle, FALSE, 0));
    EXPECT_FALSE(GetClientRect(window, &client));
    EXPECT_TRUE(AdjustWindowRectEx(&outer, framedStyle, FALSE, 0));
    EXPECT_TRUE(GetClientRect(window, &client));

    EXPECT_FALSE(AdjustWindowRectEx(nullptr, framedStyle, FALSE, 0));
    EXPECT_FALSE(GetClientRect(window, nullptr));
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(GetClientRect(window, &client));
}

}  // namespace
