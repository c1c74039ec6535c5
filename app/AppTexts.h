// The application shell's own texts: its name and the messages it shows.
#pragma once

#include "scene/SceneTexts.h"

namespace appText {

inline constexpr const wchar_t* applicationName = L"Torvex";
// The shell's boxes carry the same caption as the scene's.
using sceneText::errorCaption;
inline constexpr const wchar_t* windowFailed = L"Could not initialize the window.";
inline constexpr const wchar_t* extensionsFailed = L"Could not initialize the OpenGL extensions.";
inline constexpr const wchar_t* openGlFailed =
    L"Could not initialize OpenGL, check if video card supports OpenGL 4.0.";

}  // namespace appText
