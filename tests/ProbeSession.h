// Shared helpers for tests that run the program's own start-up through the probe.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "platform/probe.h"
#include "platform/win32.h"

namespace testing_support {

// Which of the program's windows owns a message box.
enum class Owner { none, bootstrapWindow, fullScreenWindow };

struct ExpectedBox {
    std::wstring text;
    std::wstring caption;
    Owner owner;
};

inline const wchar_t* const windowFailed = L"Could not initialize the window.";
inline const wchar_t* const extensionsFailed = L"Could not initialize the OpenGL extensions.";
inline const wchar_t* const openGlFailed =
    L"Could not initialize OpenGL, check if video card supports OpenGL 4.0.";
inline const wchar_t* const modelFailed = L"Could not initialize the model object.";
inline const wchar_t* const shaderFailed = L"Could not initialize the light shader object.";
inline const wchar_t* const compileFailed =
    L"Error compiling shader.  Check shader-error.txt for message.";
inline const wchar_t* const linkFailed =
    L"Error compiling linker.  Check linker-error.txt for message.";

inline int runProgram() {
    char commandLine[] = "";
    return WinMain(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
}

// The program makes the bootstrap window first and the full-screen window second.
inline HWND windowFor(Owner owner) {
    const std::vector<probe::WindowRecord> windows = probe::windows();
    const std::size_t index = owner == Owner::bootstrapWindow ? 0 : 1;
    if (owner == Owner::none || windows.size() <= index) return nullptr;
    return windows[index].handle;
}

inline void expectBoxes(const std::vector<ExpectedBox>& expected) {
    const std::vector<probe::MessageBoxRecord>& shown = probe::messageBoxes();
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(shown[i].text, expected[i].text) << "box " << i;
        EXPECT_EQ(shown[i].caption, expected[i].caption) << "box " << i;
        EXPECT_EQ(shown[i].owner, windowFor(expected[i].owner)) << "box " << i;
        if (expected[i].owner != Owner::none) {
            EXPECT_NE(shown[i].owner, nullptr) << "box " << i;
        }
    }
}

// What the user gets back after the program ends, however it ended: the desktop as it was,
// and nothing of the program's left alive, down to its GL objects when its last context
// stopped being current (a start that fails before any context leaves that record empty).
inline void expectDesktopRestored() {
    EXPECT_FALSE(probe::displayMode().changed);
    EXPECT_GE(probe::cursorCounter(), 0);
    EXPECT_EQ(probe::liveWindowCount(), 0);
    EXPECT_EQ(probe::liveClassCount(), 0);
    EXPECT_EQ(probe::liveContextCount(), 0);
    EXPECT_EQ(probe::currentContext(), nullptr);
    EXPECT_EQ(appHandle, nullptr);
    EXPECT_EQ(probe::glObjectsAliveAtRelease(), std::vector<std::string>{});
}

}  // namespace testing_support
