// Runs with --windowed and --stats, from the command line, through the probe:
// a framed window of the size asked, the display and cursor left alone, the
// picture's aspect that of the window, and a line of figures once a second.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "gl/GlDevice.h"
#include "sdlwin/layer/Handles.h"
#include "tests/support/ExpectedBoxes.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ProgramTest.h"

using namespace testing_support;

namespace {

using testing_support::PrintTo;

// What the user saw at the first frame, read off the screen and the device.
struct FirstFrame {
    std::vector<probe::WindowRecord> windows;
    probe::DisplayMode mode = {};
    int cursorCounter = -100;
    RECT client = {};
    Uint32 sdlFlags = 0;  // what the layer made of the window's style
    float aspect = 0.0f;
};

// Arms the probe to record the first frame and then press Escape.
void recordFirstFrame(FirstFrame& seen) {
    probe::afterSwaps(1, [&seen] {
        seen.windows = probe::windows();
        seen.mode = probe::displayMode();
        seen.cursorCounter = probe::cursorCounter();
        if (seen.windows.size() == 2) {
            GetClientRect(seen.windows[1].handle, &seen.client);
            seen.sdlFlags = SDL_GetWindowFlags(seen.windows[1].handle->sdl);
        }
        // A left-handed perspective keeps 1/tan(fov/2) in (1, 1) and that over the aspect in (0,
        // 0).
        const Mat4 projection = appHandle->glDevice()->getProjectionMatrix();
        seen.aspect = projection.m[5] / projection.m[0];
        probe::pressKey(VK_ESCAPE);
    });
}

struct WindowedCase {
    const char* name;
    const wchar_t* arguments;
    int width;
    int height;
};

const WindowedCase windowedCases[] = {
    {.name = "AskedSize", .arguments = L"--windowed=800x600", .width = 800, .height = 600},
    {.name = "DefaultSize", .arguments = L"--windowed", .width = 1280, .height = 720},
    // Taller than wide, and an odd margin to centre in.
    {.name = "Portrait", .arguments = L"--windowed=333x777", .width = 333, .height = 777},
    // Larger than the test display (Xvfb's 1280 x 1024): kept as asked, from the top left.
    {.name = "LargerThanTheScreen",
     .arguments = L"--windowed=2000x1200",
     .width = 2000,
     .height = 1200},
};

class WindowedRuns : public CommandLineRun, public testing::WithParamInterface<WindowedCase> {};

TEST_P(WindowedRuns, AFramedWindowOfTheSizeAskedOnAnUnchangedDisplay) {
    const WindowedCase& tc = GetParam();
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    FirstFrame seen;
    recordFirstFrame(seen);

    testing::internal::CaptureStdout();
    EXPECT_EQ(runWith(tc.arguments), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // no figures without --stats

    EXPECT_TRUE(probe::messageBoxes().empty());
    EXPECT_FALSE(seen.mode.changed);
    EXPECT_EQ(seen.mode.width, screenWidth);
    EXPECT_EQ(seen.cursorCounter, 0);
    ASSERT_EQ(seen.windows.size(), 2u);
    EXPECT_EQ(seen.windows[0].width, 640);  // the bootstrap window as always
    EXPECT_EQ(seen.windows[0].height, 480);
    const probe::WindowRecord& window = seen.windows[1];
    EXPECT_TRUE(window.alive);
    EXPECT_TRUE(window.visible);
    EXPECT_FALSE(window.fullscreen);
    // A title bar and a frame from the window manager, and edges the user can drag.
    EXPECT_EQ(seen.sdlFlags & SDL_WINDOW_BORDERLESS, 0u);
    EXPECT_NE(seen.sdlFlags & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_EQ(window.title, L"Torvex");
    EXPECT_EQ(window.className, L"Torvex");
    EXPECT_EQ(seen.client.right - seen.client.left, tc.width);
    EXPECT_EQ(seen.client.bottom - seen.client.top, tc.height);
    // The layer's frame is 0 thick, so the window's own rectangle is its client area.
    EXPECT_EQ(window.width, tc.width);
    EXPECT_EQ(window.height, tc.height);
    EXPECT_EQ(window.x, std::max(0, (screenWidth - tc.width) / 2));
    EXPECT_EQ(window.y, std::max(0, (screenHeight - tc.height) / 2));
    EXPECT_NEAR(seen.aspect, static_cast<float>(tc.width) / static_cast<float>(tc.height), 1e-5f);

    expectDesktopRestored();
    EXPECT_EQ(probe::cursorCounter(), 0);  // never hidden, so never shown again either
}

INSTANTIATE_TEST_SUITE_P(EachSize, WindowedRuns, testing::ValuesIn(windowedCases), caseName);

using WindowedRun = CommandLineRun;

TEST_F(WindowedRun, TheTitleBarsCloseButtonEndsIt) {
    // As full-screen: WM_CLOSE is dispatched in iteration 3, which still renders.
    probe::afterSwaps(2, [] { probe::requestClose(); });
    EXPECT_EQ(runWith(L"--windowed=800x600"), 0);
    EXPECT_EQ(probe::swapCount(), 3);
    expectDesktopRestored();
    EXPECT_EQ(probe::cursorCounter(), 0);
}

// The full-screen run for comparison: its projection follows the screen.
TEST_F(WindowedRun, WithoutTheOptionTheAspectIsTheScreens) {
    FirstFrame seen;
    recordFirstFrame(seen);
    EXPECT_EQ(runWith(L""), 0);
    EXPECT_TRUE(seen.mode.changed);
    EXPECT_NE(seen.sdlFlags & SDL_WINDOW_BORDERLESS, 0u);
    EXPECT_NEAR(seen.aspect,
                static_cast<float>(GetSystemMetrics(SM_CXSCREEN)) /
                    static_cast<float>(GetSystemMetrics(SM_CYSCREEN)),
                1e-5f);
}

struct WindowedFailure {
    const char* name;
    std::function<void()> inject;
    std::vector<ExpectedBox> boxes;
};

const WindowedFailure windowedFailures[] = {
    {.name = "WindowNotCreated",
     .inject = [] { probe::failCall("CreateWindowExW", 2); },
     .boxes = {{windowFailed, L"Error", Owner::none}}},
    {.name = "NoDeviceContext",
     .inject = [] { probe::failCall("GetDC", 2); },
     .boxes = {{openGlFailed, L"Error", Owner::fullScreenWindow},
               {windowFailed, L"Error", Owner::fullScreenWindow}}},
    {.name = "Context40NotCreated",
     .inject = [] { probe::failCall("wglCreateContextAttribsARB", 1); },
     .boxes = {{openGlFailed, L"Error", Owner::fullScreenWindow},
               {windowFailed, L"Error", Owner::fullScreenWindow}}},
    // Without the frame's size the window is made anyway, and so is the picture.
    {.name = "FrameSizeUnknown",
     .inject = [] { probe::failCall("AdjustWindowRectEx", 1); },
     .boxes = {}},
    {.name = "ClientAreaUnknown",
     .inject = [] { probe::failCall("GetClientRect", 1); },
     .boxes = {}},
};

class WindowedFailures : public CommandLineRun,
                         public testing::WithParamInterface<WindowedFailure> {};

// The boxes are those of a full-screen start; the teardown leaves the cursor's counter where
// it was, where a full-screen one ends a failed start with it one above.
TEST_P(WindowedFailures, ShowTheirBoxesAndLeaveTheCursorCounterAlone) {
    const WindowedFailure& failure = GetParam();
    failure.inject();
    probe::afterSwaps(1, [] { probe::pressKey(VK_ESCAPE); });

    EXPECT_EQ(runWith(L"--windowed=800x600"), 0);

    expectBoxes(failure.boxes);
    expectDesktopRestored();
    EXPECT_EQ(probe::cursorCounter(), 0);
    EXPECT_EQ(probe::swapCount(), failure.boxes.empty() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(EachFailure, WindowedFailures, testing::ValuesIn(windowedFailures),
                         caseName);

// Frames are presented until a second has passed since the first, then Escape: the frame
// that saw the second out ends a period, so at least one line is written.
TEST_F(WindowedRun, StatsWriteWellFormedLinesOnStdout) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
    Clock::time_point firstFrame{};
    std::function<void()> watch = [&] {
        const Clock::time_point now = Clock::now();
        if (firstFrame == Clock::time_point{}) firstFrame = now;
        if (now - firstFrame > std::chrono::milliseconds(1100) || now > deadline) {
            probe::pressKey(VK_ESCAPE);
        } else {
            probe::afterSwaps(probe::swapCount() + 1, watch);
        }
    };
    probe::afterSwaps(1, watch);

    testing::internal::CaptureStdout();
    EXPECT_EQ(runWith(L"--windowed=320x240 --stats"), 0);
    const std::string out = testing::internal::GetCapturedStdout();

    const std::regex line(R"(torvex: \d+\.\d frames/s, \d+\.\d ms CPU per frame\n)");
    std::smatch match;
    std::string rest = out;
    int lines = 0;
    while (std::regex_search(rest, match, line, std::regex_constants::match_continuous)) {
        ++lines;
        rest = match.suffix();
    }
    EXPECT_GE(lines, 1) << out;
    EXPECT_EQ(rest, "") << "not a line of figures: " << out;
    expectDesktopRestored();
}

}  // namespace
