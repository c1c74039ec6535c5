// The application shell's own texts: its name and the messages it shows.
#pragma once

namespace appText {

inline constexpr const wchar_t* applicationName = L"Torvex";
inline constexpr const wchar_t* errorCaption = L"Error";
inline constexpr const wchar_t* windowFailed = L"Could not initialize the window.";
inline constexpr const wchar_t* extensionsFailed = L"Could not initialize the OpenGL extensions.";
inline constexpr const wchar_t* openGlFailed =
    L"Could not initialize OpenGL, check if video card supports OpenGL 4.0.";

// The boxes of a scene that could not start, the shader's own before the renderer's.
inline constexpr const wchar_t* modelFailed = L"Could not initialize the model object.";
inline constexpr const wchar_t* shaderFailed = L"Could not initialize the light shader object.";
inline constexpr const wchar_t* compileFailed =
    L"Error compiling shader.  Check shader-error.txt for message.";
inline constexpr const wchar_t* linkFailed =
    L"Error compiling linker.  Check linker-error.txt for message.";
inline constexpr const wchar_t* linkerCaption = L"Linker Error";

}  // namespace appText
