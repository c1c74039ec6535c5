// Decoding through the import module's picture reader and writing the TGA the program reads.
#include "tools/convert/ImageExport.h"

#include <cstddef>

#include "import/ImageReader.h"
#include "import/ImportLimits.h"
#include "platform/LoadFailure.h"

namespace {

constexpr std::size_t headerSize = 18;
constexpr unsigned char uncompressedTrueColour = 2;
constexpr unsigned char bitsPerPixel = 32;
// Eight bits of alpha in each pixel; the origin bit (0x20) clear: bottom row first.
constexpr unsigned char imageDescriptor = 0x08;
// The largest width or height a TGA header can state.
static_assert(importLimits::imageSide <= 65535, "a picture's side must fit a TGA header");

void putU16(std::string& bytes, std::size_t at, int value) {
    bytes[at] = static_cast<char>(value & 0xff);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xff);
}

}  // namespace

std::string tgaBytes(const ModelImage& image) {
    const std::size_t rowPixels = static_cast<std::size_t>(image.width);
    const std::size_t rows = static_cast<std::size_t>(image.height);
    std::string bytes(headerSize + rowPixels * rows * 4, '\0');
    bytes[2] = static_cast<char>(uncompressedTrueColour);
    putU16(bytes, 12, image.width);
    putU16(bytes, 14, image.height);
    bytes[16] = static_cast<char>(bitsPerPixel);
    bytes[17] = static_cast<char>(imageDescriptor);

    // The TGA's rows run bottom first, its pixels blue, green, red, alpha.
    const bool bgra = image.channels == ModelImage::Channels::bgra;
    char* out = bytes.data() + headerSize;
    for (std::size_t written = 0; written < rows; ++written) {
        const std::size_t row = image.bottomRowFirst ? written : rows - 1 - written;
        const unsigned char* in = image.pixels.data() + row * rowPixels * 4;
        for (std::size_t x = 0; x < rowPixels; ++x, in += 4, out += 4) {
            out[0] = static_cast<char>(in[bgra ? 0 : 2]);
            out[1] = static_cast<char>(in[1]);
            out[2] = static_cast<char>(in[bgra ? 2 : 0]);
            out[3] = static_cast<char>(in[3]);
        }
    }
    return bytes;
}

bool convertImage(const std::string& path, std::string& tga, std::string& reason) {
    ModelImage image;
    LoadFailure failure;
    if (!readImageFile(path.c_str(), image, failure)) {
        reason = failure.text();
        return false;
    }
    tga = tgaBytes(image);
    return true;
}
