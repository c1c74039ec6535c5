// The message boxes a test expects the program to show, and the check against those shown.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"
#include "probe/Probe.h"
#include "scene/SceneTexts.h"

namespace testing_support {

// Which of the program's windows owns a message box.
enum class Owner { none, bootstrapWindow, fullScreenWindow };

struct ExpectedBox {
    std::wstring text;
    std::wstring caption;
    Owner owner;
};

// The texts are written out here rather than taken from the program's constants: they must
// never change, and a test that took them from the program would not see it if they did.
// File names in captions are the program's own (scene/SceneTexts.h), the names it opens;
// the end-to-end checks hold the captions a user sees to their letters.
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

// A file name the program names, as a box caption shows it.
inline std::wstring captionOf(const char* file) {
    return std::wstring(file, file + std::char_traits<char>::length(file));
}

// The scene's boxes, each on the full-screen window.
inline const ExpectedBox modelBox = {modelFailed, L"Error", Owner::fullScreenWindow};
inline const ExpectedBox shaderBox = {shaderFailed, L"Error", Owner::fullScreenWindow};
inline const ExpectedBox vertexCompileBox = {compileFailed, captionOf(sceneText::vertexShaderFile),
                                             Owner::fullScreenWindow};
inline const ExpectedBox fragmentCompileBox = {
    compileFailed, captionOf(sceneText::fragmentShaderFile), Owner::fullScreenWindow};
inline const ExpectedBox linkBox = {linkFailed, L"Linker Error", Owner::fullScreenWindow};

// The program makes the bootstrap window first and the full-screen window second.
inline HWND windowFor(Owner owner) {
    const std::vector<probe::WindowRecord> windows = probe::windows();
    const std::size_t index = owner == Owner::bootstrapWindow ? 0 : 1;
    if (owner == Owner::none || windows.size() <= index) return nullptr;
    return windows[index].handle;
}

// The boxes shown since the probe was reset are exactly these, in this order.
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

}  // namespace testing_support
