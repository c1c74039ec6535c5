// Draws the cube's texture and lays it out as a TGA file.
#include "tools/TextureGenerator.h"

#include <array>
#include <cstddef>

namespace {

struct Colour {
    unsigned char red;
    unsigned char green;
    unsigned char blue;
};

// Half-open in both directions, in picture coordinates (y down from the top row).
struct Rect {
    int left;
    int top;
    int right;
    int bottom;

    constexpr bool contains(int x, int y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
};

constexpr Colour cream{235, 225, 200};
constexpr Colour steelBlue{90, 130, 180};
constexpr Colour charcoal{40, 40, 40};
constexpr Colour markerColour{texture::markerRed, texture::markerGreen, texture::markerBlue};

constexpr int tileSize = 64;
constexpr int borderWidth = 2;

constexpr Rect marker{texture::markerLeft, texture::markerTop,
                      texture::markerLeft + texture::markerSize,
                      texture::markerTop + texture::markerSize};

// A letter with no mirror symmetry either way, so a person sees at once if the texture is
// flipped; stem, top bar and middle bar.
constexpr std::array<Rect, 3> letterF{{
    {96, 72, 120, 184},
    {96, 72, 176, 96},
    {96, 116, 160, 140},
}};

constexpr unsigned char alphaOpaque = 255;
constexpr unsigned char imageTypeTrueColour = 2;
constexpr unsigned char bitsPerPixel = 32;
// Eight alpha bits; bit 5 clear puts the origin at the bottom-left.
constexpr unsigned char imageDescriptor = 0x08;

// Later layers paint over earlier ones: checkerboard, border, marker, letter.
Colour pictureColour(int x, int y) {
    for (const Rect& bar : letterF) {
        if (bar.contains(x, y)) return charcoal;
    }
    if (marker.contains(x, y)) return markerColour;
    if (x < borderWidth || y < borderWidth || x >= texture::width - borderWidth ||
        y >= texture::height - borderWidth) {
        return charcoal;
    }
    return ((x / tileSize + y / tileSize) % 2 == 0) ? cream : steelBlue;
}

void putLittleEndian16(std::vector<unsigned char>& bytes, std::size_t offset, int value) {
    bytes[offset] = static_cast<unsigned char>(value & 0xFF);
    bytes[offset + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

}  // namespace

std::vector<unsigned char> makeTextureFile() {
    const std::size_t rowBytes = static_cast<std::size_t>(texture::width) * texture::bytesPerPixel;
    std::vector<unsigned char> bytes(texture::headerSize + rowBytes * texture::height, 0);

    bytes[2] = imageTypeTrueColour;
    putLittleEndian16(bytes, 12, texture::width);
    putLittleEndian16(bytes, 14, texture::height);
    bytes[16] = bitsPerPixel;
    bytes[17] = imageDescriptor;

    for (int storedRow = 0; storedRow < texture::height; ++storedRow) {
        const int y = texture::height - 1 - storedRow;
        std::size_t offset = texture::headerSize + rowBytes * storedRow;
        for (int x = 0; x < texture::width; ++x) {
            const Colour c = pictureColour(x, y);
            bytes[offset++] = c.blue;
            bytes[offset++] = c.green;
            bytes[offset++] = c.red;
            bytes[offset++] = alphaOpaque;
        }
    }
    return bytes;
}
