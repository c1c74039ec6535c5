// WM_SIZE as Windows sends it: on first show, after every change of the client
// area, and on minimize, maximize and restore.
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/LayerSession.h"

namespace {

using namespace layer_test;
using WindowSize = LayerSession;

// Compares the WM_SIZE messages the window procedure received with those each action should cause.
// An action runs after the received list is cleared, sizeMessages then picks the WM_SIZE entries
// out of that list, and defaulted equality compares them in order, so a missing, repeated or extra
// message fails the test.
struct SizeMessage {
    WPARAM kind;
    int width;
    int height;

    bool operator==(const SizeMessage&) const = default;
};

// The low word of lParam is the client width and the high word the height: 15728960 is 240 * 65536
// + 320, so it gives 320 x 240. Other messages are skipped.
std::vector<SizeMessage> sizeMessages() {
    std::vector<SizeMessage> sizes;
    for (const ReceivedMessage& m : received()) {
        if (m.message == WM_SIZE) {
            sizes.push_back({m.wParam, LOWORD(static_cast<ULONG_PTR>(m.lParam)),
                             HIWORD(static_cast<ULONG_PTR>(m.lParam))});
        }
    }
    return sizes;
}

// GoogleTest finds this operator through the type's namespace and uses it to print both lists when
// a comparison fails.
std::ostream& operator<<(std::ostream& out, const SizeMessage& size) {
    return out << "{kind " << size.kind << ", " << size.width << " x " << size.height << "}";
}

TEST_F(WindowSize, SizeMessagesFollowEveryChangeOfTheClientAreaOnce) {
    HWND window = CreateWindowExW(0, className, L"sized", WS_OVERLAPPEDWINDOW, 60, 40, 320, 240,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(sizeMessages().empty()) << "a hidden window has been told nothing yet";
    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<SizeMessage> sent;  // the WM_SIZE messages it causes
    };
    // The order matters, as each step starts from the state the last one left. Restoring gives 500
    // x 350 because that was the last size set before minimizing, and the move in between did not
    // change it.
    const Step steps[] = {
        {"first show", [window] { ShowWindow(window, SW_SHOW); }, {{SIZE_RESTORED, 320, 240}}},
        {"shown again", [window] { ShowWindow(window, SW_SHOW); }, {}},
        {"the user sizes it", [] { probe::resizeWindow(400, 300); }, {{SIZE_RESTORED, 400, 300}}},
        {"the same size again", [] { probe::resizeWindow(400, 300); }, {}},
        {"the program sizes it",
         [window] { SetWindowPos(window, HWND_TOP, 0, 0, 500, 350, SWP_NOMOVE | SWP_NOZORDER); },
         {{SIZE_RESTORED, 500, 350}}},
        {"the program moves it",
         [window] { SetWindowPos(window, HWND_TOP, 70, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
         {}},
        {"minimized", [] { probe::minimizeWindow(); }, {{SIZE_MINIMIZED, 0, 0}}},
        {"restored", [] { probe::restoreWindow(); }, {{SIZE_RESTORED, 500, 350}}},
        {"maximized", [] { probe::maximizeWindow(); }, {{SIZE_MAXIMIZED, 500, 350}}},
        {"restored again", [] { probe::restoreWindow(); }, {{SIZE_RESTORED, 500, 350}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        received().clear();
        step.act();
        // Pumps the queue, so that changes arriving as events also reach the procedure before the
        // list is read.
        takeMessages();
        EXPECT_EQ(sizeMessages(), step.sent);
    }
    RECT client = {};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 500);
    EXPECT_EQ(client.bottom, 350);
    RECT frame = {};
    ASSERT_TRUE(GetWindowRect(window, &frame));
    EXPECT_EQ(frame.left, 70);
    EXPECT_EQ(frame.top, 80);
    // The outer rectangle is the position plus the client size, with nothing added for a frame: 70
    // + 500 = 570 and 80 + 350 = 430.
    EXPECT_EQ(frame.right, 570);
    EXPECT_EQ(frame.bottom, 430);
}

TEST_F(WindowSize, SizeMessagesComeFromWithinTheCallsThatSizeTheWindow) {
    HWND window = createTestWindow();
    ASSERT_NE(window, nullptr);
    // Sent, not posted: the procedure has it before the call returns.
    ShowWindow(window, SW_SHOW);
    // There is no takeMessages before this check, so a message that was merely queued would be
    // missing here.
    EXPECT_EQ(sizeMessages(), (std::vector<SizeMessage>{{SIZE_RESTORED, 320, 240}}));
    received().clear();
    ASSERT_TRUE(SetWindowPos(window, HWND_TOP, 0, 0, 200, 100, SWP_NOMOVE));
    EXPECT_EQ(sizeMessages(), (std::vector<SizeMessage>{{SIZE_RESTORED, 200, 100}}));
    EXPECT_FALSE(SetWindowPos(nullptr, HWND_TOP, 0, 0, 200, 100, 0));
}

}  // namespace
