// The scene's own texts: the data files it reads and the files it writes.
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

}  // namespace sceneText
