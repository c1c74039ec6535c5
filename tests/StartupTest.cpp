// Start-up through the probe: every failure shows exactly its boxes, in order,
// with their owners, and the desktop comes back whatever failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "gl/GlEntryPoints.h"
#include "platform/wgl.h"
#include "tests/support/ExpectedBoxes.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ProgramTest.h"

using namespace testing_support;

namespace {

using testing_support::PrintTo;

// One way for start-up to fail. inject arms the probe before the program runs, and boxes lists the
// expected message boxes in the order shown. A case that leaves entriesFetched at -1 skips the
// check of fetched names.
struct StartupFailure {
    const char* name;
    std::function<void()> inject;
    std::vector<ExpectedBox> boxes;
    int entriesFetched = -1;  // when set: wglGetProcAddress saw exactly the first N names
};

// Uses count from 1 over the whole run, so the number picks the stage: the first GetDC serves the
// bootstrap window, the second the full-screen one.
void failOn(const char* function, int nthUse) {
    probe::failCall(function, nthUse);
}

// Expected once the bootstrap window exists: the specific cause first, then the general window
// failure, both owned by that window. Keep this above startupFailures, whose initialisation copies
// it; globals in one source file are initialised from top to bottom.
const std::vector<ExpectedBox> bootstrapBoxes = {
    {extensionsFailed, L"Error", Owner::bootstrapWindow},
    {windowFailed, L"Error", Owner::bootstrapWindow},
};
// The same pair for failures after the full-screen window exists, with that window as owner. It
// too must be defined before the table that copies it.
const std::vector<ExpectedBox> contextBoxes = {
    {openGlFailed, L"Error", Owner::fullScreenWindow},
    {windowFailed, L"Error", Owner::fullScreenWindow},
};

// Formats that hold a legacy context but none the program's request accepts,
// with or without the swap method: no depth buffer.
std::vector<probe::PixelFormatRecord> formatsWithoutDepth() {
    // Works on a copy of the probe's current list, so the formats stay as offered except for the
    // depth bits.
    std::vector<probe::PixelFormatRecord> formats = probe::offeredPixelFormats();
    for (probe::PixelFormatRecord& format : formats) format.depthBits = 0;
    return formats;
}

// position counts from 1, so 3 hides glEntryPointNames[2]. Fetching is expected to stop at the
// first name it cannot get, hence exactly three names asked for, the missing one included. The
// lambda copies position because it runs long after this call has returned.
StartupFailure missingEntry(const char* name, int position) {
    return {.name = name,
            .inject = [position] { probe::missingEntryPoint(glEntryPointNames[position - 1]); },
            .boxes = bootstrapBoxes,
            .entriesFetched = position};
}

// Rows follow the order of start-up, and the expected boxes change with the stage reached: one box
// without an owner while a window cannot be made, then bootstrapBoxes, then contextBoxes. When
// adding a row, count the earlier uses of the function on the way there.
const StartupFailure startupFailures[] = {
    {.name = "NoDisplay",
     .inject = [] { probe::setDisplayAvailable(false); },
     .boxes = {{windowFailed, L"Error", Owner::none}}},
    // An unregistered class shows as the first window that cannot be made.
    {.name = "ClassNotRegistered",
     .inject = [] { failOn("RegisterClassExW", 1); },
     .boxes = {{windowFailed, L"Error", Owner::none}}},
    {.name = "BootstrapWindowNotCreated",
     .inject = [] { failOn("CreateWindowExW", 1); },
     .boxes = {{windowFailed, L"Error", Owner::none}}},
    {.name = "BootstrapNoDeviceContext",
     .inject = [] { failOn("GetDC", 1); },
     .boxes = bootstrapBoxes},
    {.name = "BootstrapPixelFormatRefused",
     .inject = [] { failOn("SetPixelFormat", 1); },
     .boxes = bootstrapBoxes},
    {.name = "BootstrapContextNotCreated",
     .inject = [] { failOn("wglCreateContext", 1); },
     .boxes = bootstrapBoxes},
    {.name = "BootstrapContextNotCurrent",
     .inject = [] { failOn("wglMakeCurrent", 1); },
     .boxes = bootstrapBoxes},
    missingEntry("MissingFirstEntry", 1),
    missingEntry("MissingSwapInterval", 3),
    missingEntry("MissingGetAttribLocation", 19),
    missingEntry("MissingLastEntry", 36),
    {.name = "FullScreenWindowNotCreated",
     .inject = [] { failOn("CreateWindowExW", 2); },
     .boxes = {{windowFailed, L"Error", Owner::none}}},
    {.name = "FullScreenNoDeviceContext",
     .inject = [] { failOn("GetDC", 2); },
     .boxes = contextBoxes},
    {.name = "ChoiceCallFails",
     .inject =
         [] {
             // Both uses have to fail: the program asks again without the swap method when the
             // first request gives nothing, and that second request would otherwise succeed.
             failOn("wglChoosePixelFormatARB", 1);
             failOn("wglChoosePixelFormatARB", 2);
         },
     .boxes = contextBoxes},
    {.name = "ChoiceFindsNoFormat",
     .inject = [] { probe::offerPixelFormats(formatsWithoutDepth()); },
     .boxes = contextBoxes},
    {.name = "PixelFormatRefused",
     .inject = [] { failOn("SetPixelFormat", 2); },
     .boxes = contextBoxes},
    {.name = "Context40NotCreated",
     .inject = [] { failOn("wglCreateContextAttribsARB", 1); },
     .boxes = contextBoxes},
    // Uses 1 and 2 make and release the bootstrap context.
    {.name = "Context40NotCurrent",
     .inject = [] { failOn("wglMakeCurrent", 3); },
     .boxes = contextBoxes},
    {.name = "SwapIntervalRefused",
     .inject = [] { failOn("wglSwapIntervalEXT", 1); },
     .boxes = contextBoxes},
};

// Also serves the TEST_F below, which may not call GetParam because it has no parameter.
class StartupFailures : public ProgramTest, public testing::WithParamInterface<StartupFailure> {};

TEST_P(StartupFailures, ShowsItsBoxesAndRestoresTheDesktop) {
    const StartupFailure& failure = GetParam();
    // Must come before runProgram, as the probe only fails calls made after it is armed.
    failure.inject();

    // The exit code is 0 for failed starts too, so the boxes are what tells a failure from a
    // normal end.
    EXPECT_EQ(runProgram(), 0);

    expectBoxes(failure.boxes);
    expectDesktopRestored();
    // No frame may have been presented by a start that failed.
    EXPECT_EQ(probe::swapCount(), 0);
    if (failure.entriesFetched >= 0) {
        // The first N table names as strings, so the comparison is by text and order, and one
        // fetch too many fails as well as one too few.
        const std::vector<std::string> expected(glEntryPointNames,
                                                glEntryPointNames + failure.entriesFetched);
        EXPECT_EQ(probe::fetchedNames(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(EachFailure, StartupFailures, testing::ValuesIn(startupFailures),
                         caseName);

// Drives Application directly, because runProgram would already have torn everything down before
// the state between a failed initialize and shutdown could be seen.
TEST_F(StartupFailures, RefusedSwapIntervalKeepsTheFullScreenModeUntilTeardown) {
    failOn("wglSwapIntervalEXT", 1);
    Application application;

    EXPECT_FALSE(application.initialize());
    // A failed initialize leaves its work in place: the display mode is still changed and the
    // context still alive. Undoing both is left to shutdown, so it has to be called after a
    // failure too.
    EXPECT_TRUE(probe::displayMode().changed);
    EXPECT_EQ(probe::liveContextCount(), 1);  // stored, so the release finds it

    application.shutdown();
    expectDesktopRestored();
}

// A start that succeeds, ended by Escape on the first frame, recording what
// the user saw while it ran; afterwards nothing of it may be left.
struct RunningState {
    probe::DisplayMode mode = {};
    std::vector<probe::WindowRecord> windows;
    int cursorCounter = 0;
    bool contextCurrent = false;
    // Read when the object is made, which must be before the program changes the display mode;
    // these are the sizes the full-screen mode is compared with.
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
};

// The callback runs after the first buffer swap, while window and context still exist, and copies
// what the probe reports at that moment. Capturing seen by reference is sound because runProgram
// returns before this function does.
RunningState runUntilFirstFrame() {
    RunningState seen;
    probe::afterSwaps(1, [&seen] {
        seen.mode = probe::displayMode();
        seen.windows = probe::windows();
        seen.cursorCounter = probe::cursorCounter();
        seen.contextCurrent = probe::currentContext() != nullptr;
        // Ends the run; nothing else here would make the program leave its loop.
        probe::pressKey(VK_ESCAPE);
    });
    EXPECT_EQ(runProgram(), 0);
    expectDesktopRestored();
    return seen;
}

// The request is a list of attribute and value pairs, so the step of two looks at attributes alone
// and cannot mistake a value for one. Writing the bound as i + 1 keeps an empty list from wrapping
// below zero and passes over a lone terminator: with five entries, indices 0 and 2 are examined.
bool hasSwapMethod(const std::vector<int>& request) {
    for (std::size_t i = 0; i + 1 < request.size(); i += 2) {
        if (request[i] == wgl::WGL_SWAP_METHOD_ARB) return true;
    }
    return false;
}

class Startup : public ProgramTest {};

TEST_F(Startup, CoversTheScreenInFullScreenModeWithTheCursorHidden) {
    const RunningState seen = runUntilFirstFrame();

    EXPECT_TRUE(probe::messageBoxes().empty());
    EXPECT_TRUE(seen.mode.changed);
    EXPECT_EQ(seen.mode.width, seen.screenWidth);
    EXPECT_EQ(seen.mode.height, seen.screenHeight);
    EXPECT_EQ(seen.mode.bitsPerPixel, 32);
    // The probe keeps destroyed windows in its list in order of creation, so the bootstrap window
    // stays at index 0 and the full-screen window is at 1. The assertion guards those two
    // accesses.
    ASSERT_EQ(seen.windows.size(), 2u);
    const probe::WindowRecord& bootstrap = seen.windows[0];
    const probe::WindowRecord& screen = seen.windows[1];
    EXPECT_FALSE(bootstrap.alive);
    EXPECT_FALSE(bootstrap.visible);
    EXPECT_EQ(bootstrap.width, 640);
    EXPECT_EQ(bootstrap.height, 480);
    EXPECT_TRUE(screen.alive);
    EXPECT_TRUE(screen.visible);
    EXPECT_TRUE(screen.fullscreen);
    EXPECT_EQ(screen.title, L"Torvex");
    EXPECT_EQ(screen.className, L"Torvex");
    EXPECT_EQ(screen.x, 0);
    EXPECT_EQ(screen.y, 0);
    EXPECT_EQ(screen.width, seen.screenWidth);
    EXPECT_EQ(screen.height, seen.screenHeight);
    // Windows shows the cursor while its display counter is zero or more, so hidden means
    // negative.
    EXPECT_LT(seen.cursorCounter, 0);
    EXPECT_TRUE(seen.contextCurrent);

    EXPECT_EQ(probe::cursorCounter(), 0);  // hidden once, shown once
}

TEST_F(Startup, AsksForExchangeSwapFirstAndTakesItWhereOffered) {
    // The returned state is not needed: the probe's records of requests and windows outlast the
    // run.
    runUntilFirstFrame();

    const std::vector<std::vector<int>> requests = probe::choosePixelFormatRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(hasSwapMethod(requests[0]));
    // Pixel format numbers start at 1 and 0 means none was set, hence the check above zero and the
    // format - 1 when indexing.
    const int format = probe::windows().at(1).pixelFormat;
    ASSERT_GT(format, 0);
    EXPECT_EQ(probe::offeredPixelFormats().at(format - 1).swapMethod, wgl::WGL_SWAP_EXCHANGE_ARB);
}

TEST_F(Startup, FallsBackToAnySwapMethodWhereNoExchangeFormatExists) {
    std::vector<probe::PixelFormatRecord> formats = probe::offeredPixelFormats();
    std::erase_if(formats, [](const probe::PixelFormatRecord& format) {
        return format.swapMethod == wgl::WGL_SWAP_EXCHANGE_ARB;
    });
    // Has to happen before the run. The local list is kept, because the chosen number refers to
    // it.
    probe::offerPixelFormats(formats);

    runUntilFirstFrame();

    EXPECT_TRUE(probe::messageBoxes().empty());
    EXPECT_EQ(probe::swapCount(), 1);
    const std::vector<std::vector<int>> requests = probe::choosePixelFormatRequests();
    // The first request names the swap method and finds nothing among these formats; the second
    // drops it and succeeds.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(hasSwapMethod(requests[0]));
    EXPECT_FALSE(hasSwapMethod(requests[1]));
    // Apart from the swap method the two requests are the same list.
    std::vector<int> exact = requests[0];
    // Attribute and value are removed together, so the entries behind them stay paired.
    for (std::size_t i = 0; i + 1 < exact.size(); i += 2) {
        if (exact[i] == wgl::WGL_SWAP_METHOD_ARB)
            exact.erase(exact.begin() + i, exact.begin() + i + 2);
    }
    EXPECT_EQ(exact, requests[1]);
    const int format = probe::windows().at(1).pixelFormat;
    ASSERT_GT(format, 0);
    EXPECT_NE(formats.at(format - 1).swapMethod, wgl::WGL_SWAP_EXCHANGE_ARB);
}

// The counterpart of the missing-entry cases: with nothing hidden, the fetched names are the whole
// table, without extras or repeats.
TEST_F(Startup, EveryEntryPointIsFetchedInTableOrder) {
    runUntilFirstFrame();
    const std::vector<std::string> expected(glEntryPointNames,
                                            glEntryPointNames + glEntryPointCount);
    EXPECT_EQ(probe::fetchedNames(), expected);
}

}  // namespace
