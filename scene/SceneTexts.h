// The scene's own texts: the data files it reads, the files it writes and the
// messages it shows.
#pragma once

namespace sceneText {

// The program runs from a directory beside Torvex/; the files below are in it.
inline constexpr const char* dataFolder = "../Torvex/";
inline constexpr const char* modelFile = "../Torvex/data/cube.txt";
inline constexpr const char* textureFile = "../Torvex/data/opengl.tga";
inline constexpr const char* vertexShaderFile = "../Torvex/light.vs";
inline constexpr const char* fragmentShaderFile = "../Torvex/light.ps";

// Diagnostics, written into the working directory.
inline constexpr const char* shaderErrorFile = "shader-error.txt";
inline constexpr const char* linkerErrorFile = "linker-error.txt";

inline constexpr const wchar_t* errorCaption = L"Error";
inline constexpr const wchar_t* modelFailed = L"Could not initialize the model object.";
inline constexpr const wchar_t* shaderFailed = L"Could not initialize the light shader object.";
inline constexpr const wchar_t* compileFailed =
    L"Error compiling shader.  Check shader-error.txt for message.";
inline constexpr const wchar_t* linkFailed =
    L"Error compiling linker.  Check linker-error.txt for message.";
inline constexpr const wchar_t* linkerCaption = L"Linker Error";

}  // namespace sceneText
