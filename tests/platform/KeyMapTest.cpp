// The SDL-key to virtual-key table, and key events arriving as Windows key messages.
#include "sdlwin/win32/KeyMap.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/platform/LayerSession.h"

namespace {

using namespace layer_test;

// Checks the key table in both directions, then the messages that key events turn into. The table
// test calls the two mapping functions directly and needs no window. The message tests press and
// release keys through the probe, take the results with PeekMessageW and, for Alt+F4, dispatch
// them to the recording window procedure. Key events need a shown window to receive them.
struct KeyRow {
    SDL_Keycode sdlKey;
    int virtualKey;  // 0: not passed on to the program
};

TEST(KeyMap, SdlKeysMapToVirtualKeysAndBack) {
    const KeyRow rows[] = {
        {SDLK_a, 0x41},         {SDLK_z, 0x5A},      {SDLK_0, 0x30},        {SDLK_9, 0x39},
        {SDLK_ESCAPE, 0x1B},    {SDLK_RETURN, 0x0D}, {SDLK_SPACE, 0x20},    {SDLK_TAB, 0x09},
        {SDLK_BACKSPACE, 0x08}, {SDLK_DELETE, 0x2E}, {SDLK_INSERT, 0x2D},   {SDLK_HOME, 0x24},
        {SDLK_END, 0x23},       {SDLK_PAGEUP, 0x21}, {SDLK_PAGEDOWN, 0x22}, {SDLK_LEFT, 0x25},
        {SDLK_UP, 0x26},        {SDLK_RIGHT, 0x27},  {SDLK_DOWN, 0x28},     {SDLK_F1, 0x70},
        {SDLK_F10, 0x79},       {SDLK_F12, 0x7B},    {SDLK_LSHIFT, 0x10},   {SDLK_RSHIFT, 0x10},
        {SDLK_LCTRL, 0x11},     {SDLK_RCTRL, 0x11},  {SDLK_LALT, 0x12},     {SDLK_RALT, 0x12},
        {SDLK_KP_0, 0x60},      {SDLK_KP_1, 0x61},   {SDLK_KP_9, 0x69},     {SDLK_F13, 0},
        {SDLK_CAPSLOCK, 0},     {SDLK_KP_ENTER, 0},  {SDLK_MINUS, 0},       {SDLK_LGUI, 0},
    };
    for (const KeyRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "SDL key " << row.sdlKey);
        EXPECT_EQ(sdlwin::virtualKeyFromSdl(row.sdlKey), row.virtualKey);
        // The way back is compared by virtual key, because left and right modifiers share one
        // code: SDLK_LSHIFT and SDLK_RSHIFT both give 0x10, so the SDL key that comes back need
        // not be the one in the row.
        if (row.virtualKey != 0) {
            EXPECT_EQ(sdlwin::virtualKeyFromSdl(sdlwin::sdlFromVirtualKey(row.virtualKey)),
                      row.virtualKey);
        }
    }
    EXPECT_EQ(sdlwin::sdlFromVirtualKey(0x14), SDLK_UNKNOWN);  // Caps Lock is not passed on
}

using KeyMessages = LayerSession;

// One key event and the message it must become. In lParam the low word is the repeat count, bit 29
// says Alt is down, bit 30 that the key was down before, and bit 31 that it is being released.
// 0xE0000001 is thus a release with Alt down and a count of 1.
struct KeyStep {
    int virtualKey;
    bool press;
    UINT message;
    std::uint32_t lParam;
};

TEST_F(KeyMessages, KeyEventsBecomeKeyMessagesAsWindowsPostsThem) {
    HWND window = createTestWindow();
    ShowWindow(window, SW_SHOW);
    // The rows form one sequence and keys stay down between them, so their order matters. The
    // second 'A' carries bit 30 because the first was not released, and 'Q' is an ordinary key
    // message because Ctrl and Alt are both still held.
    const KeyStep steps[] = {
        {'A', true, WM_KEYDOWN, 0x00000001},
        {'A', true, WM_KEYDOWN, 0x40000001},  // held: previous state down
        {'A', false, WM_KEYUP, 0xC0000001},
        {'B', false, WM_KEYUP, 0xC0000001},       // up without a down seen: still "was down"
        {0x12, true, WM_SYSKEYDOWN, 0x20000001},  // Alt itself
        {0x73, true, WM_SYSKEYDOWN, 0x20000001},  // Alt+F4
        {0x73, false, WM_SYSKEYUP, 0xE0000001},
        {0x12, false, WM_SYSKEYUP, 0xE0000001},
        {0x79, true, WM_SYSKEYDOWN, 0x00000001},  // F10 without Alt
        {0x79, false, WM_SYSKEYUP, 0xC0000001},
        {VK_F11, true, WM_KEYDOWN, 0x00000001},
        {VK_F11, true, WM_KEYDOWN, 0x40000001},  // repeated while held
        {VK_F11, false, WM_KEYUP, 0xC0000001},
        {VK_F12, true, WM_KEYDOWN, 0x00000001},
        {VK_F12, false, WM_KEYUP, 0xC0000001},
        {0x12, true, WM_SYSKEYDOWN, 0x20000001},  // Alt+Enter
        {VK_RETURN, true, WM_SYSKEYDOWN, 0x20000001},
        {VK_RETURN, true, WM_SYSKEYDOWN, 0x60000001},
        {VK_RETURN, false, WM_SYSKEYUP, 0xE0000001},
        {0x12, false, WM_SYSKEYUP, 0xE0000001},
        {VK_RETURN, true, WM_KEYDOWN, 0x00000001},
        {VK_RETURN, false, WM_KEYUP, 0xC0000001},
        {0x11, true, WM_KEYDOWN, 0x00000001},
        {0x12, true, WM_KEYDOWN, 0x00000001},  // Ctrl+Alt is not a system key
        {'Q', true, WM_KEYDOWN, 0x00000001},
    };
    for (const KeyStep& step : steps) {
        SCOPED_TRACE(testing::Message() << "virtual key " << step.virtualKey);
        step.press ? probe::pressKey(step.virtualKey) : probe::releaseKey(step.virtualKey);
        MSG msg = {};
        // The key message must come out first, ahead of any paint still due to the newly shown
        // window.
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.hwnd, window);
        EXPECT_EQ(msg.message, step.message);
        EXPECT_EQ(msg.wParam, static_cast<WPARAM>(step.virtualKey));
        // The expected value is unsigned, so widening 0xC0000001 to a 64-bit LPARAM does not
        // spread its top bit.
        EXPECT_EQ(msg.lParam, static_cast<LPARAM>(step.lParam));
        // Whatever translation does, it may leave no character message ahead of the key message
        // the next step peeks.
        EXPECT_TRUE(TranslateMessage(&msg));
    }
}

TEST_F(KeyMessages, AltF4ReachesTheProcedureAsCloseThroughDefWindowProc) {
    HWND window = createTestWindow();
    ShowWindow(window, SW_SHOW);
    probe::pressKey(0x12);
    probe::pressKey(0x73);
    MSG msg = {};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&msg);
    }
    const std::vector<ReceivedMessage> messages = receivedApartFromSizeAndPaint();
    // The system key presses of Alt and F4, then the WM_CLOSE that DefWindowProcW makes of the
    // second. A WM_DESTROY following the close would break this count.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2].window, window);
    EXPECT_EQ(messages[2].message, WM_CLOSE);
}

TEST_F(KeyMessages, KeysWithoutAWindowToReceiveThemAreDropped) {
    createTestWindow();  // never shown, so it cannot have the keyboard
    probe::pressKey('A');
    MSG msg = {};
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    // Caps Lock has no SDL key in the table, so the probe refuses to press it.
    EXPECT_THROW(probe::pressKey(0x14), std::invalid_argument);
}

}  // namespace
