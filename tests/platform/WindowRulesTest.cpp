// Class and window records, the display mode, and message boxes, as Win32 keeps them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "sdlwin/layer/Video.h"
#include "tests/platform/LayerSession.h"

namespace {

using namespace layer_test;
using WindowRules = LayerSession;

// Calls the Win32 functions for classes, windows, display mode and message boxes, then reads the
// layer's records back through the probe. The fixture has already registered one class, so class
// counts start at one. The probe lists windows in the order they were created and keeps destroyed
// ones, so an index stays good for a whole test. The last test does without the fixture: it
// changes the process's environment and puts it back.
TEST_F(WindowRules, RegistrationNeedsTheRecordSizeAProcedureAndAFreshName) {
    struct Case {
        const char* name;
        void (*change)(WNDCLASSEXW&);
    };
    const Case refused[] = {
        {"32-bit record size", [](WNDCLASSEXW& c) { c.cbSize = 48; }},
        {"no procedure", [](WNDCLASSEXW& c) { c.lpfnWndProc = nullptr; }},
        {"no name", [](WNDCLASSEXW& c) { c.lpszClassName = nullptr; }},
        {"name taken, other case", [](WNDCLASSEXW& c) { c.lpszClassName = L"LAYERTEST"; }},
    };
    for (const Case& tc : refused) {
        // Each case starts from a record that would be accepted, so the one changed field is what
        // gets it refused.
        WNDCLASSEXW windowClass = testClass();
        windowClass.lpszClassName = L"Fresh";
        tc.change(windowClass);
        EXPECT_EQ(RegisterClassExW(&windowClass), 0) << tc.name;
    }
    // The name is still free after four refusals, so none of them left a class behind. The count
    // of two is the fixture's class and this one.
    WNDCLASSEXW fresh = testClass();
    fresh.lpszClassName = L"Fresh";
    EXPECT_NE(RegisterClassExW(&fresh), 0);
    EXPECT_EQ(probe::liveClassCount(), 2);
}

TEST_F(WindowRules, AClassOutlivesItsWindowsAndWindowsNeedAClass) {
    EXPECT_EQ(CreateWindowExW(0, L"Unregistered", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr),
              nullptr);
    HWND window = createTestWindow();
    ASSERT_NE(window, nullptr);
    // Refused while the window lives; the same call succeeds once the window is destroyed.
    EXPECT_FALSE(UnregisterClassW(className, GetModuleHandleW(nullptr)));

    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_TRUE(UnregisterClassW(className, GetModuleHandleW(nullptr)));
    EXPECT_FALSE(UnregisterClassW(className, GetModuleHandleW(nullptr)));
    EXPECT_EQ(probe::liveClassCount(), 0);
    EXPECT_EQ(probe::liveWindowCount(), 0);
    // The record outlives the window: none is live, yet one is listed, marked as not alive.
    ASSERT_EQ(probe::windows().size(), 1u);
    EXPECT_FALSE(probe::windows()[0].alive);
}

TEST_F(WindowRules, WindowsStartHiddenAndShowWindowReportsThePreviousState) {
    HWND window = createTestWindow();
    EXPECT_FALSE(probe::windows()[0].visible);
    // The result is whether the window was visible before, not whether the call worked: false from
    // hidden, then true twice.
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));
    EXPECT_TRUE(ShowWindow(window, SW_SHOW));
    EXPECT_TRUE(probe::windows()[0].visible);
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    EXPECT_FALSE(probe::windows()[0].visible);
}

TEST_F(WindowRules, AWindowCoveringTheSetModeIsFullScreenUntilTheDesktopIsRestored) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    DEVMODEW mode = {};
    mode.dmSize = sizeof(DEVMODEW);
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    // Only the depth differs between the refused call and the accepted one, so the size cannot be
    // the cause.
    mode.dmBitsPerPel = 16;
    EXPECT_EQ(ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
    mode.dmBitsPerPel = 32;
    EXPECT_EQ(ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    EXPECT_TRUE(probe::displayMode().changed);

    // Both are shown after the mode is set, and only the one as large as the screen becomes full
    // screen.
    HWND small = createTestWindow();
    HWND covering = createTestWindow(width, height);
    ShowWindow(small, SW_SHOW);
    ShowWindow(covering, SW_SHOW);
    EXPECT_FALSE(probe::windows()[0].fullscreen);
    EXPECT_TRUE(probe::windows()[1].fullscreen);

    // A null mode restores the desktop, which ends full screen without any call on the window
    // itself.
    EXPECT_EQ(ChangeDisplaySettingsW(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_FALSE(probe::displayMode().changed);
    EXPECT_FALSE(probe::windows()[1].fullscreen);
}

TEST_F(WindowRules, MessageBoxesAreRecordedAndWrittenToStderrAsOneLine) {
    HWND owner = createTestWindow();
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxW(owner, L"Could not read caf\u00e9.txt", L"Error", MB_OK), IDOK);
    // Caption, colon, text and newline, in UTF-8: the wide character 00E9 comes out as the two
    // bytes C3 A9.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Could not read caf\xc3\xa9.txt\n");
    ASSERT_EQ(probe::messageBoxes().size(), 1u);
    EXPECT_EQ(probe::messageBoxes()[0].owner, owner);
    EXPECT_EQ(probe::messageBoxes()[0].text, L"Could not read caf\u00e9.txt");
    EXPECT_EQ(probe::messageBoxes()[0].caption, L"Error");
}

TEST_F(WindowRules, WithoutADisplayNoWindowOpensAndTheScreenHasNoSize) {
    probe::setDisplayAvailable(false);
    EXPECT_EQ(createTestWindow(), nullptr);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 0);
}

// A run without a session bus keeps D-Bus from forking a launcher for one at the video's
// start (a fork while a model is read on another thread can leave the child stuck on a lock,
// and the window's start waiting on it); a bus the session has is left as it is.
TEST(VideoStart, WithoutASessionBusNoneIsLaunchedAndOneThereIsKept) {
    const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied at once, since changing the environment may invalidate the pointer getenv gave.
    const std::string kept = before ? before : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    sdlwin::video::setHints();
    EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "disabled:");
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus", 1);
    sdlwin::video::setHints();
    EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/run/user/1000/bus");
    // Only asks whether the variable existed; the text comes from the copy. One that was set but
    // empty is thus put back empty, not removed. The checks above are EXPECTs, so a failure still
    // reaches this.
    if (before) {
        setenv("DBUS_SESSION_BUS_ADDRESS", kept.c_str(), 1);
    } else {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
}

}  // namespace
