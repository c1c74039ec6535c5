// TGA parsing: every size is checked against the file before any storage is obtained.
#include "scene/TgaFile.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "scene/FileBytes.h"

namespace {

// Turns the bytes of an uncompressed 32-bit TGA file into a TgaImage whose rows run bottom-up.
// loadTgaFile reads the whole file into a string and parseTga checks the header against its
// length, then copies the pixels into a buffer the image owns. Both empty the image first and fill
// it only on success, so a false return leaves zero sizes and no pixels.
constexpr std::size_t headerSize = 18;
constexpr unsigned char noColourMap = 0;
constexpr unsigned char uncompressedTrueColour = 2;
constexpr unsigned char bitsPerPixel = 32;
constexpr std::size_t bytesPerPixel = 4;
constexpr unsigned char topLeftOrigin = 0x20;

// Low byte first, whatever the machine's own order: bytes 0x00 0x02 give 512.
unsigned readU16(const unsigned char* bytes) {
    return static_cast<unsigned>(bytes[0]) | static_cast<unsigned>(bytes[1]) << 8;
}

void clear(TgaImage& image) {
    image.width = 0;
    image.height = 0;
    image.pixels.reset();
}

}  // namespace

bool parseTga(const unsigned char* data, std::size_t size, TgaImage& image, LoadFailure*) {
    clear(image);
    if (data == nullptr || size < headerSize) return false;

    const std::size_t idLength = data[0];
    const unsigned char colourMapType = data[1];
    const unsigned char imageType = data[2];
    const unsigned width = readU16(data + 12);
    const unsigned height = readU16(data + 14);
    const unsigned char depth = data[16];
    const unsigned char descriptor = data[17];

    if (colourMapType != noColourMap || imageType != uncompressedTrueColour) return false;
    if (depth != bitsPerPixel) return false;

    // A byte size beyond 32 bits is refused rather than wrapped into a small one.
    const std::uint64_t byteSize = std::uint64_t{width} * height * bytesPerPixel;
    if (byteSize > UINT32_MAX) return false;
    const std::size_t pixelOffset = headerSize + idLength;
    // The first test keeps the subtraction from wrapping below zero when the file ends inside the
    // ID field. Bytes after the pixels are allowed.
    if (size < pixelOffset || size - pixelOffset < byteSize) return false;

    std::unique_ptr<unsigned char[]> pixels;
    // A zero width or height succeeds with null pixels.
    if (byteSize > 0) {
        pixels.reset(new (std::nothrow) unsigned char[byteSize]);
        if (!pixels) return false;
        const unsigned char* source = data + pixelOffset;
        if (descriptor & topLeftOrigin) {
            const std::size_t rowSize = std::size_t{width} * bytesPerPixel;
            for (unsigned row = 0; row < height; ++row) {
                // Rows stored top first are reversed: with height 3, row 0 lands at row 2 and row
                // 2 at row 0.
                std::memcpy(pixels.get() + (height - 1 - row) * rowSize, source + row * rowSize,
                            rowSize);
            }
        } else {
            std::memcpy(pixels.get(), source, byteSize);
        }
    }

    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels = std::move(pixels);
    return true;
}

bool loadTgaFile(const char* path, TgaImage& image, LoadFailure*) {
    // Needed here as well, because a failed read returns before parseTga can clear the image.
    clear(image);
    std::string bytes;
    if (!readFileBytes(path, bytes)) return false;
    return parseTga(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), image);
}
