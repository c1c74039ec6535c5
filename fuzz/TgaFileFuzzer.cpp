// Fuzz target for the TGA reader: whatever the bytes, it must neither crash nor read beyond the
// file, and it must accept exactly the files the format allows, with their pixels in place.
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzCheck.h"
#include "import/own/TgaFile.h"
#include "tests/support/AllocationWatch.h"

namespace {

constexpr std::size_t headerSize = 18;
constexpr std::size_t bytesPerPixel = 4;

// A one-pixel image loaded before each input, so a failed load is seen to clear it.
constexpr std::uint8_t earlierImage[headerSize + bytesPerPixel] = {
    0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 32, 0, 1, 2, 3, 4};

// Where an uncompressed 32-bit true-colour file keeps its pixels, worked out from the
// header alone, apart from the reader.
struct Layout {
    bool valid = false;
    unsigned width = 0;
    unsigned height = 0;
    std::size_t pixelOffset = 0;
    bool topRowFirst = false;
};

Layout layoutOf(const std::uint8_t* data, std::size_t size) {
    Layout layout;
    if (size < headerSize) return layout;
    if (data[1] != 0 || data[2] != 2 || data[16] != 32) return layout;
    layout.width = data[12] | data[13] << 8;
    layout.height = data[14] | data[15] << 8;
    layout.pixelOffset = headerSize + data[0];
    layout.topRowFirst = (data[17] & 0x20) != 0;
    const std::uint64_t end =
        layout.pixelOffset + std::uint64_t{layout.width} * layout.height * bytesPerPixel;
    layout.valid = end <= size;
    return layout;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TgaImage image;
    fuzzCheck(parseTga(earlierImage, sizeof earlierImage, image), "the earlier image loads");
    allocationWatch::reset();
    const bool loaded = parseTga(data, size, image);
    const Layout layout = layoutOf(data, size);
    fuzzCheck(loaded == layout.valid, loaded ? "a file the format does not allow was accepted"
                                             : "a well-formed file was refused");
    if (!loaded) {
        fuzzCheck(allocationWatch::requests() == 0, "a refused file obtained storage");
        fuzzCheck(image.width == 0 && image.height == 0 && image.pixels.empty(),
                  "a refused file left an image behind");
        return 0;
    }

    fuzzCheck(image.width == static_cast<int>(layout.width) &&
                  image.height == static_cast<int>(layout.height),
              "the image's size is not the header's");
    const std::size_t rowSize = std::size_t{layout.width} * bytesPerPixel;
    const std::size_t byteSize = rowSize * layout.height;
    fuzzCheck((!image.pixels.empty()) == (byteSize > 0),
              "pixel storage present exactly when the image has pixels");
    fuzzCheck(allocationWatch::requests() == (byteSize > 0 ? 1u : 0u) &&
                  allocationWatch::largestRequest() == byteSize,
              "pixel storage other than one block of width * height * 4 bytes");
    // Bottom row first either way; reading every row also finds a block cut short.
    for (unsigned row = 0; byteSize > 0 && row < layout.height; ++row) {
        const unsigned fileRow = layout.topRowFirst ? layout.height - 1 - row : row;
        fuzzCheck(std::memcmp(image.pixels.data() + row * rowSize,
                              data + layout.pixelOffset + fileRow * rowSize, rowSize) == 0,
                  "a row of pixels is not the file's");
    }
    return 0;
}
