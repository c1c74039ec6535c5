// Mouse events arriving as Windows' mouse messages: buttons, held flags, double
// clicks, the wheel, and the capture.
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/LayerSession.h"

namespace {

using namespace layer_test;
using MouseMessages = LayerSession;

// Feeds mouse and key input through the probe and checks the Win32 messages that come out. Most
// checks run as a table of steps: expectSteps performs one input, drains the queue with
// takeMessages and compares what it finds. Buttons, keys and pointer stay as the last step left
// them, so the order of steps matters. WM_CAPTURECHANGED is looked for in received() instead,
// which a test clears just before the call it examines.
constexpr wchar_t doubleClickClass[] = L"DoubleClicks";
// Button numbers as SDL counts them, with the middle button before the right.
constexpr int left = 1;
constexpr int middle = 2;
constexpr int right = 3;
// Away from the screen's corner, so that client and screen points differ: client (10, 20) is
// screen (110, 70).
constexpr int windowX = 100;
constexpr int windowY = 50;
constexpr int vkShift = 0x10;
constexpr int vkControl = 0x11;

// Registers the class on each call, since double clicks are a choice of the class and not of the
// window. A second call while the name is still registered returns null. WS_POPUP has no frame, so
// the client area is the whole 320 by 240.
HWND createMouseWindow(UINT classStyle) {
    WNDCLASSEXW windowClass = testClass();
    windowClass.style = CS_OWNDC | classStyle;
    windowClass.lpszClassName = doubleClickClass;
    if (RegisterClassExW(&windowClass) == 0) return nullptr;
    HWND window = CreateWindowExW(0, doubleClickClass, L"mouse", WS_POPUP, windowX, windowY, 320,
                                  240, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window != nullptr) ShowWindow(window, SW_SHOW);
    return window;
}

// Builds a WM_MOUSEWHEEL wParam: the signed turn in the high word, the held flags in the low.
// Going through 16 bits keeps a negative turn's sign out of the upper half of a 64-bit WPARAM:
// -240 becomes 0xFF10, and with nothing held the result is 0xFF100000.
WPARAM wheel(int delta, WPARAM held) {
    return (static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16) | held;
}

// One input and the single message it must give. With WM_NULL the two parameters are not looked
// at.
struct MouseStep {
    const char* name;
    std::function<void()> act;
    UINT message;  // WM_NULL: nothing reaches the window
    WPARAM wParam;
    LPARAM lParam;
};

// Expects one message a step, so a surplus message fails as a lost one does. A wrong count ends
// this function but not the test that called it.
void expectSteps(HWND window, const std::vector<MouseStep>& steps) {
    for (const MouseStep& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        const std::vector<MSG> messages = takeMessages();
        if (step.message == WM_NULL) {
            // The streamed text is evaluated only on failure, so front() is not reached while the
            // list is empty.
            EXPECT_TRUE(messages.empty()) << "message " << messages.front().message;
            continue;
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].hwnd, window);
        EXPECT_EQ(messages[0].message, step.message);
        EXPECT_EQ(messages[0].wParam, step.wParam);
        EXPECT_EQ(messages[0].lParam, step.lParam);
    }
}

TEST_F(MouseMessages, ButtonsMotionAndWheelCarryTheHeldFlagsAndThePoint) {
    HWND window = createMouseWindow(CS_DBLCLKS);
    ASSERT_NE(window, nullptr);
    RECT frame = {};
    ASSERT_TRUE(GetWindowRect(window, &frame));
    ASSERT_EQ(frame.left, windowX) << "the wheel's screen point below assumes this placement";
    ASSERT_EQ(frame.top, windowY);
    // These make calls to be run later: the whole table is built before the first input happens.
    // They capture by value because the arguments are gone by the time a step runs.
    const auto move = [](int x, int y) { return [x, y] { probe::moveMouse(x, y); }; };
    const auto press = [](int b) { return [b] { probe::pressButton(b); }; };
    const auto release = [](int b) { return [b] { probe::releaseButton(b); }; };
    const auto key = [](int vk, bool down) {
        return [vk, down] { down ? probe::pressKey(vk) : probe::releaseKey(vk); };
    };
    const auto turn = [](int notches) { return [notches] { probe::turnWheel(notches); }; };
    // A press counts its own button among the held flags and a release no longer does. Button and
    // move messages carry client points, the wheel a screen point: at client (300, 230) it reports
    // (400, 280). A key going down has a repeat count of 1 in lParam; going up adds the two top
    // bits, for a key that was down and is released. Two notches back come as one message of -240,
    // not as two.
    expectSteps(window, {
        {"move", move(10, 20), WM_MOUSEMOVE, 0, packedPoint(10, 20)},
        {"left down", press(left), WM_LBUTTONDOWN, MK_LBUTTON, packedPoint(10, 20)},
        {"right down, left held", press(right), WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON,
         packedPoint(10, 20)},
        {"move, both held", move(300, 230), WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON,
         packedPoint(300, 230)},
        {"left up: no longer held", release(left), WM_LBUTTONUP, MK_RBUTTON, packedPoint(300, 230)},
        {"right up", release(right), WM_RBUTTONUP, 0, packedPoint(300, 230)},
        {"shift down", key(vkShift, true), WM_KEYDOWN, vkShift, 0x00000001},
        {"ctrl down", key(vkControl, true), WM_KEYDOWN, vkControl, 0x00000001},
        {"middle down with shift and ctrl", press(middle), WM_MBUTTONDOWN,
         MK_MBUTTON | MK_SHIFT | MK_CONTROL, packedPoint(300, 230)},
        {"wheel forward, middle held", turn(1), WM_MOUSEWHEEL,
         wheel(WHEEL_DELTA, MK_MBUTTON | MK_SHIFT | MK_CONTROL),
         packedPoint(windowX + 300, windowY + 230)},
        {"middle up", release(middle), WM_MBUTTONUP, MK_SHIFT | MK_CONTROL, packedPoint(300, 230)},
        {"shift up", key(vkShift, false), WM_KEYUP, vkShift, 0xC0000001},
        {"ctrl up", key(vkControl, false), WM_KEYUP, vkControl, 0xC0000001},
        {"move", move(30, 40), WM_MOUSEMOVE, 0, packedPoint(30, 40)},
        {"two notches back", turn(-2), WM_MOUSEWHEEL, wheel(-2 * WHEEL_DELTA, 0),
         packedPoint(windowX + 30, windowY + 40)},
        {"sideways only", [] { probe::turnWheel(0); }, WM_NULL, 0, 0},
        // Without the capture the window under the cursor has the mouse: none of ours.
        {"move off the window", move(-5, 300), WM_NULL, 0, 0},
        {"back on it", move(0, 0), WM_MOUSEMOVE, 0, packedPoint(0, 0)},
    });
}

TEST_F(MouseMessages, EverySecondPressInARowIsADoubleClickWhereTheClassAsks) {
    // secondPress is what an even-numbered press must give; without CS_DBLCLKS it is the plain
    // down message again.
    struct Case {
        const char* name;
        int button;
        UINT classStyle;
        UINT down;
        UINT up;
        UINT secondPress;
    };
    const Case cases[] = {
        {"left", left, CS_DBLCLKS, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
        {"right", right, CS_DBLCLKS, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
        {"middle", middle, CS_DBLCLKS, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
        {"left, class without CS_DBLCLKS", left, 0, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        HWND window = createMouseWindow(tc.classStyle);
        ASSERT_NE(window, nullptr);
        // Puts the pointer where the steps expect it, then drains the queue so that the first step
        // finds only its press.
        probe::moveMouse(5, 6);
        takeMessages();
        const int b = tc.button;
        const WPARAM held = b == left ? MK_LBUTTON : b == right ? MK_RBUTTON : MK_MBUTTON;
        std::vector<MouseStep> steps;
        // SDL counts the clicks in a row; Windows starts afresh after a double click.
        for (int clicks = 1; clicks <= 4; ++clicks) {
            // Presses 1 and 3 are plain, 2 and 4 double clicks: a third click in SDL's count must
            // not pass for another double click.
            const UINT press = clicks % 2 == 0 ? tc.secondPress : tc.down;
            steps.push_back({"press", [b, clicks] { probe::pressButton(b, clicks); }, press, held,
                             packedPoint(5, 6)});
            steps.push_back({"release", [b, clicks] { probe::releaseButton(b, clicks); }, tc.up, 0,
                             packedPoint(5, 6)});
        }
        expectSteps(window, steps);
        // The next case registers the same name with its own style, so the class has to go, and it
        // cannot while a window of it lives.
        ASSERT_TRUE(DestroyWindow(window));
        ASSERT_TRUE(UnregisterClassW(doubleClickClass, GetModuleHandleW(nullptr)));
    }
}

TEST_F(MouseMessages, TheCaptureHolderGetsTheMouseOutsideItAndIsToldWhenItLosesIt) {
    HWND window = createMouseWindow(0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    probe::moveMouse(10, 10);
    probe::pressButton(left);
    // The move and the press. Draining them here lets the next check see only what happens
    // outside.
    ASSERT_EQ(takeMessages().size(), 2u);

    // A release outside, uncaptured, goes to whatever is under the cursor.
    probe::moveMouse(-20, 300);
    probe::releaseButton(left);
    EXPECT_TRUE(takeMessages().empty());

    probe::moveMouse(10, 10);
    // Pressed again so that the button is held during the captured drag, which must show
    // MK_LBUTTON.
    probe::pressButton(left);
    takeMessages();
    // Taking the pointer makes X report where the display's own pointer is. Every test's
    // set-up rests that pointer in the screen's far corner, tests running beside this one
    // included, so the probe's is brought there, off the window, where that report moves
    // nothing; a move off the window, uncaptured, tells it nothing either.
    probe::moveMouse(GetSystemMetrics(SM_CXSCREEN) - 1 - windowX,
                     GetSystemMetrics(SM_CYSCREEN) - 1 - windowY);
    EXPECT_TRUE(takeMessages().empty());
    // SetCapture returns the previous holder, and there was none.
    EXPECT_EQ(SetCapture(window), nullptr);
    EXPECT_EQ(GetCapture(), window);
    EXPECT_TRUE(takeMessages().empty()) << "taking the mouse moved it";
    // Points stay relative to the holder's client area, so left of the window x is negative.
    expectSteps(window, {
        {"drag off the window", [] { probe::moveMouse(-20, 300); }, WM_MOUSEMOVE, MK_LBUTTON,
         packedPoint(-20, 300)},
        {"release off it", [] { probe::releaseButton(left); }, WM_LBUTTONUP, 0,
         packedPoint(-20, 300)},
    });
    // As GET_X_LPARAM reads it.
    EXPECT_EQ(static_cast<short>(LOWORD(packedPoint(-20, 300))), -20);

    // Empties the record so that the count below is of this release alone.
    received().clear();
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    // Exactly one notice, to the window that lost the capture. Its lParam names the window that
    // gains it, here none. The second release must add no notice, so the count stays at one.
    ASSERT_EQ(received().size(), 1u);
    EXPECT_EQ(received()[0].window, window);
    EXPECT_EQ(received()[0].message, WM_CAPTURECHANGED);
    EXPECT_EQ(received()[0].lParam, 0);
    EXPECT_TRUE(ReleaseCapture()) << "releasing no capture is no failure";
    EXPECT_EQ(received().size(), 1u);
}

TEST_F(MouseMessages, TheCapturePassesBetweenWindowsAndGoesWithItsHolder) {
    HWND first = createTestWindow();
    HWND second = createTestWindow();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(SetCapture(nullptr), nullptr) << "no window, no capture";
    EXPECT_EQ(SetCapture(first), nullptr);
    // Drops whatever the first capture may have recorded, leaving only the hand-over to count.
    received().clear();
    // The old holder is returned and is also the one told, with the new holder in lParam.
    EXPECT_EQ(SetCapture(second), first);
    ASSERT_EQ(received().size(), 1u);
    EXPECT_EQ(received()[0].window, first);
    EXPECT_EQ(received()[0].message, WM_CAPTURECHANGED);
    EXPECT_EQ(received()[0].lParam, reinterpret_cast<LPARAM>(second));

    // Destroying the holder frees the capture; it does not fall back to the first window.
    ASSERT_TRUE(DestroyWindow(second));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MouseMessages, ScreenPointsBecomeClientPoints) {
    HWND window = createMouseWindow(0);
    ASSERT_NE(window, nullptr);
    // A point above the window: screen (130, 43) less the origin (100, 50) gives (30, -7). It is
    // not clamped to the client area.
    POINT point = {windowX + 30, windowY - 7};
    ASSERT_TRUE(ScreenToClient(window, &point));
    EXPECT_EQ(point.x, 30);
    EXPECT_EQ(point.y, -7);
    EXPECT_FALSE(ScreenToClient(window, nullptr));
    ASSERT_TRUE(DestroyWindow(window));
    // The handle of a destroyed window is refused, as the null point was.
    EXPECT_FALSE(ScreenToClient(window, &point));
}

}  // namespace
