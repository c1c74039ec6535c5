// The frame loop and the window procedure, driven through the probe with a real context.
#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/KeyState.h"
#include "tests/support/ProgramTest.h"

using namespace testing_support;

namespace {

class FrameLoop : public ProgramTest {};

TEST_F(FrameLoop, EscapeEndsTheLoopBeforeThatIterationRenders) {
    // The key arrives during frame 3; the next iteration dispatches it and stops.
    probe::afterSwaps(3, [] { probe::pressKey(VK_ESCAPE); });
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(probe::swapCount(), 3);
    EXPECT_TRUE(probe::messageBoxes().empty());
    expectDesktopRestored();
}

TEST_F(FrameLoop, CloseRequestPostsQuitAndTheLoopEndsWhenQuitIsRemoved) {
    // WM_CLOSE is dispatched in iteration 3, which still renders; iteration 4
    // removes the quit message.
    probe::afterSwaps(2, [] { probe::requestClose(); });
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(probe::swapCount(), 3);
    expectDesktopRestored();
}

TEST_F(FrameLoop, OtherKeysDoNotEndIt) {
    probe::afterSwaps(2, [] { probe::pressKey('A'); });
    probe::afterSwaps(5, [] { probe::pressKey(VK_ESCAPE); });
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(probe::swapCount(), 5);
    expectDesktopRestored();
}

class WindowProcedure : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(application.initialize());
        window = application.currentWindow();
    }
    void TearDown() override {
        application.shutdown();
        ProgramTest::TearDown();
    }

    bool quitPosted() {
        MSG msg = {};
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return true;
        }
        return false;
    }

    Application application;
    HWND window = nullptr;
};

TEST_F(WindowProcedure, HandlesEachMessageAsTheTableSays) {
    struct Row {
        UINT message;
        WPARAM code;
        bool aDownAfter;
        bool quitAfter;
    };
    // In order: each row starts from the state the one before left.
    const Row rows[] = {
        {.message = WM_KEYDOWN, .code = 'A', .aDownAfter = true, .quitAfter = false},
        // Auto-repeat keeps it down.
        {.message = WM_KEYDOWN, .code = 'A', .aDownAfter = true, .quitAfter = false},
        {.message = WM_SYSKEYDOWN, .code = 'B', .aDownAfter = true, .quitAfter = false},
        {.message = WM_KEYUP, .code = 'A', .aDownAfter = false, .quitAfter = false},
        // 256 or more: ignored, not aliased to 'A'.
        {.message = WM_KEYDOWN, .code = 0x141, .aDownAfter = false, .quitAfter = false},
        {.message = WM_DESTROY, .code = 0, .aDownAfter = false, .quitAfter = false},
        {.message = WM_CLOSE, .code = 0, .aDownAfter = false, .quitAfter = true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(windowProc(window, row.message, row.code, 0), 0) << row.message;
        EXPECT_EQ(application.keyState()->isKeyDown('A'), row.aDownAfter) << row.message;
        EXPECT_FALSE(application.keyState()->isKeyDown('B'));
        EXPECT_EQ(quitPosted(), row.quitAfter) << row.message;
    }
}

class WindowProcedureWithoutKeyState : public ProgramTest {};

TEST_F(WindowProcedureWithoutKeyState, DropsKeyMessages) {
    ASSERT_EQ(appHandle, nullptr);
    EXPECT_EQ(windowProc(nullptr, WM_KEYDOWN, VK_ESCAPE, 0), 0);
    EXPECT_EQ(windowProc(nullptr, WM_KEYUP, VK_ESCAPE, 0), 0);
}

}  // namespace
