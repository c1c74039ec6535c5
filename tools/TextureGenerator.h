// The generator of the cube's texture file and the picture facts other code relies on.
#pragma once

#include <vector>

namespace texture {

inline constexpr int width = 256;
inline constexpr int height = 256;
inline constexpr int headerSize = 18;
inline constexpr int bytesPerPixel = 4;

// The orientation marker, in picture coordinates (x right, y down from the top row): the one
// red area of the picture, so a flipped or mirrored texture shows it in the wrong corner.
inline constexpr int markerLeft = 12;
inline constexpr int markerTop = 12;
inline constexpr int markerSize = 40;
inline constexpr unsigned char markerRed = 220;
inline constexpr unsigned char markerGreen = 40;
inline constexpr unsigned char markerBlue = 40;

}  // namespace texture

// The complete bytes of Torvex/data/opengl.tga: a 256x256 32-bit uncompressed TGA, rows stored
// bottom-up. The same bytes on every machine and every call.
std::vector<unsigned char> makeTextureFile();
