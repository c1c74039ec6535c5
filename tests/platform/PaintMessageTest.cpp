// WM_PAINT: once for each loss of a shown window's content, once nothing else
// waits, unless the window was validated first.
#include <gtest/gtest.h>

#include "sdlwin/layer/Handles.h"
#include "tests/platform/LayerSession.h"

namespace {

using namespace layer_test;
using PaintMessage = LayerSession;

UINT peek() {
    MSG msg = {};
    return PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) ? msg.message : WM_NULL;
}

// Peeks until a WM_PAINT comes, for at most two seconds: the window system
// reports a loss of content in its own time.
bool paintComes(HWND window) {
    const Uint64 end = SDL_GetTicks64() + 2000;
    while (SDL_GetTicks64() <= end) {
        MSG msg = {};
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_PAINT) return msg.hwnd == window;
        } else {
            SDL_Delay(1);
        }
    }
    return false;
}

// The window system says the window's content is lost, through SDL's queue;
// WaitMessage takes it in, and returns as a paint is due.
void loseContent(HWND window) {
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    event.window.windowID = window->sdlId;
    SDL_PushEvent(&event);
    WaitMessage();
}

TEST_F(PaintMessage, AShownWindowIsPaintedOnceAfterItsInput) {
    HWND window = createTestWindow();
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    probe::pressKey('A');
    EXPECT_EQ(peek(), WM_KEYDOWN) << "input comes before the painting";
    ASSERT_TRUE(paintComes(window));
    EXPECT_EQ(peek(), WM_NULL) << "once for each loss";

    loseContent(window);
    PostQuitMessage(0);
    EXPECT_EQ(peek(), WM_QUIT) << "a quit comes before the painting";
    EXPECT_EQ(peek(), WM_PAINT);

    // Growing the window loses its content, as the window system tells.
    ASSERT_TRUE(SetWindowPos(window, HWND_TOP, 0, 0, 400, 300, SWP_NOMOVE));
    EXPECT_TRUE(paintComes(window));
}

TEST_F(PaintMessage, ValidatingAllOfTheClientAreaFirstLeavesNothingToPaint) {
    HWND window = createTestWindow();
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    ASSERT_TRUE(paintComes(window));
    struct Case {
        const char* name;
        const RECT* rect;
        UINT next;
    };
    const RECT part = {0, 0, 10, 10};
    const RECT all = {0, 0, 320, 240};
    const RECT beyond = {-5, -5, 500, 500};
    const Case cases[] = {
        {"a part: the rest still to paint", &part, WM_PAINT},
        {"the client area", &all, WM_NULL},
        {"more than the client area", &beyond, WM_NULL},
        {"the whole window", nullptr, WM_NULL},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        loseContent(window);
        EXPECT_TRUE(ValidateRect(window, tc.rect));
        EXPECT_EQ(peek(), tc.next);
    }
    // A hidden window has nothing on screen to lose.
    ShowWindow(window, SW_HIDE);
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    event.window.windowID = window->sdlId;
    SDL_PushEvent(&event);
    EXPECT_EQ(peek(), WM_NULL);

    EXPECT_FALSE(ValidateRect(nullptr, nullptr));
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(ValidateRect(window, nullptr));
}

}  // namespace
