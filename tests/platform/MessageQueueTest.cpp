// The message queue: one message per peek, the quit message last, no blocking.
#include <gtest/gtest.h>

#include "tests/platform/LayerSession.h"

namespace {

using namespace layer_test;
using MessageQueue = LayerSession;

// Checks the order in which PeekMessageW hands out messages, the forms of it that are served, and
// what becomes of a destroyed window's messages. Input comes from the probe, and this helper
// reduces a peek to its message number, with WM_NULL for nothing taken. It does not dispatch, so a
// message peeked this way does not reach the window procedure or the received() list.
UINT peek(HWND filter = nullptr, UINT first = 0, UINT last = 0, UINT flags = PM_REMOVE) {
    MSG msg = {};
    return PeekMessageW(&msg, filter, first, last, flags) ? msg.message : WM_NULL;
}

TEST_F(MessageQueue, QuitComesOnlyAfterEveryOtherMessageOnePerPeek) {
    HWND window = createTestWindow();
    ShowWindow(window, SW_SHOW);
    // Posted before the key and the close request, so plain queue order would bring it out first.
    PostQuitMessage(3);
    probe::pressKey('A');
    probe::requestClose();

    EXPECT_EQ(peek(), WM_KEYDOWN);
    EXPECT_EQ(peek(), WM_CLOSE);
    MSG quit = {};
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(quit.message, WM_QUIT);
    EXPECT_EQ(quit.hwnd, nullptr);
    EXPECT_EQ(quit.wParam, 3u);
    // The quit message has no window, so there is no procedure to call and the result is 0.
    EXPECT_EQ(DispatchMessageW(&quit), 0);
    // Empty now, once the shown window is painted: the peek returns at once instead of waiting.
    ValidateRect(window, nullptr);
    EXPECT_EQ(peek(), WM_NULL);
}

TEST_F(MessageQueue, OnlyTheProgramsFormOfPeekIsServed) {
    HWND window = createTestWindow();
    ShowWindow(window, SW_SHOW);
    probe::requestClose();
    struct Form {
        const char* name;
        HWND filter;
        UINT first;
        UINT last;
        UINT flags;
    };
    const Form refused[] = {
        {.name = "a window filter", .filter = window, .first = 0, .last = 0, .flags = PM_REMOVE},
        {.name = "a message range", .filter = nullptr, .first = WM_KEYDOWN, .last = WM_KEYUP,
         .flags = PM_REMOVE},
        {.name = "without removing", .filter = nullptr, .first = 0, .last = 0, .flags = 0},
    };
    for (const Form& form : refused) {
        EXPECT_EQ(peek(form.filter, form.first, form.last, form.flags), WM_NULL) << form.name;
    }
    EXPECT_EQ(peek(), WM_CLOSE) << "a refused peek took the message";
}

TEST_F(MessageQueue, OnlyLiveWindowsGetTheirMessages) {
    HWND window = createTestWindow();
    // Built by hand and dispatched directly: the procedure gets it without the queue, and without
    // the window being shown.
    MSG msg = {window, WM_CLOSE, 7, 9, 0, {0, 0}};
    EXPECT_EQ(DispatchMessageW(&msg), 0);
    ASSERT_EQ(received().size(), 1u);
    EXPECT_EQ(received()[0].message, WM_CLOSE);
    EXPECT_EQ(received()[0].wParam, 7u);
    EXPECT_EQ(received()[0].lParam, 9);

    ShowWindow(window, SW_SHOW);
    probe::pressKey('A');
    probe::requestClose();
    ASSERT_EQ(peek(), WM_KEYDOWN);  // the close request is queued behind it now
    ASSERT_TRUE(DestroyWindow(window));  // the procedure also sees WM_DESTROY
    EXPECT_EQ(peek(), WM_NULL) << "a destroyed window's messages stay queued";
    // msg still holds the destroyed window's handle, and dispatching it must reach no procedure.
    EXPECT_EQ(DispatchMessageW(&msg), 0);
    const std::vector<ReceivedMessage> messages = receivedApartFromSizeAndPaint();
    // The WM_CLOSE dispatched at the start and the WM_DESTROY. The key press was peeked but not
    // dispatched, so it is not recorded.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].message, WM_DESTROY);
}

}  // namespace
