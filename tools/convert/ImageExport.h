// Images into the program's texture file: 32-bit uncompressed TGA, bottom row first.
#pragma once

#include <string>

// The largest width or height a TGA header can state.
inline constexpr int tgaSideLimit = 65535;

// The 18-byte header (no identification field, no colour map) and the pixels as blue,
// green, red, alpha, bottom row first; rgba holds width * height pixels, top row first.
std::string tgaBytes(int width, int height, const unsigned char* rgba);

// Decodes any image stb_image reads (PNG, JPEG, BMP, TGA, ...) into tga; on failure tga is
// untouched and reason says why.
bool convertImage(const std::string& path, std::string& tga, std::string& reason);

// The same for a picture file's bytes held in memory (a texture inside a model).
bool convertImageBytes(const std::string& bytes, std::string& tga, std::string& reason);
