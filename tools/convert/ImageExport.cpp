// Decoding with stb_image and writing the TGA the program reads.
#include "tools/convert/ImageExport.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <memory>

namespace {

constexpr std::size_t headerSize = 18;
constexpr unsigned char uncompressedTrueColour = 2;
constexpr unsigned char bitsPerPixel = 32;
// Eight bits of alpha in each pixel; the origin bit (0x20) clear: bottom row first.
constexpr unsigned char imageDescriptor = 0x08;

void putU16(std::string& bytes, std::size_t at, int value) {
    bytes[at] = static_cast<char>(value & 0xff);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xff);
}

struct StbFree {
    void operator()(unsigned char* pixels) const { stbi_image_free(pixels); }
};

// The size alone, from the file's header, so that a picture too large for a TGA is
// refused before it is decoded.
bool fitsInTga(const std::string& path, std::string& reason) {
    int width = 0, height = 0, channels = 0;
    if (stbi_info(path.c_str(), &width, &height, &channels) == 0) {
        reason = stbi_failure_reason();
        return false;
    }
    if (width > tgaSideLimit || height > tgaSideLimit) {
        reason = std::to_string(width) + " x " + std::to_string(height) +
                 " pixels is over the TGA limit of " + std::to_string(tgaSideLimit) +
                 " pixels a side";
        return false;
    }
    return true;
}

}  // namespace

std::string tgaBytes(int width, int height, const unsigned char* rgba) {
    const std::size_t rowPixels = static_cast<std::size_t>(width);
    const std::size_t rows = static_cast<std::size_t>(height);
    std::string bytes(headerSize + rowPixels * rows * 4, '\0');
    bytes[2] = static_cast<char>(uncompressedTrueColour);
    putU16(bytes, 12, width);
    putU16(bytes, 14, height);
    bytes[16] = static_cast<char>(bitsPerPixel);
    bytes[17] = static_cast<char>(imageDescriptor);

    char* out = bytes.data() + headerSize;
    for (std::size_t row = rows; row-- > 0;) {
        const unsigned char* in = rgba + row * rowPixels * 4;
        for (std::size_t x = 0; x < rowPixels; ++x, in += 4, out += 4) {
            out[0] = static_cast<char>(in[2]);
            out[1] = static_cast<char>(in[1]);
            out[2] = static_cast<char>(in[0]);
            out[3] = static_cast<char>(in[3]);
        }
    }
    return bytes;
}

bool convertImage(const std::string& path, std::string& tga, std::string& reason) {
    if (!fitsInTga(path, reason)) return false;
    int width = 0, height = 0, channels = 0;
    const std::unique_ptr<unsigned char, StbFree> rgba(
        stbi_load(path.c_str(), &width, &height, &channels, 4));
    if (!rgba) {
        reason = stbi_failure_reason();
        return false;
    }
    tga = tgaBytes(width, height, rgba.get());
    return true;
}

bool convertImageBytes(const std::string& bytes, std::string& tga, std::string& reason) {
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
    int width = 0, height = 0, channels = 0;
    if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0) {
        reason = stbi_failure_reason();
        return false;
    }
    if (width > tgaSideLimit || height > tgaSideLimit) {
        reason = std::to_string(width) + " x " + std::to_string(height) +
                 " pixels is over the TGA limit of " + std::to_string(tgaSideLimit) +
                 " pixels a side";
        return false;
    }
    const std::unique_ptr<unsigned char, StbFree> rgba(
        stbi_load_from_memory(data, length, &width, &height, &channels, 4));
    if (!rgba) {
        reason = stbi_failure_reason();
        return false;
    }
    tga = tgaBytes(width, height, rgba.get());
    return true;
}
