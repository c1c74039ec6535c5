// TGA reading: the header is checked against the file's size before any storage is
// obtained, and the pixels are read straight into the image's own storage.
#include "import/own/TgaFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "platform/DataFile.h"
#include "platform/LoadFailure.h"

namespace {

constexpr std::size_t headerSize = 18;
constexpr unsigned char noColourMap = 0;
constexpr unsigned char uncompressedTrueColour = 2;
constexpr unsigned char bitsPerPixel = 32;
constexpr std::size_t bytesPerPixel = 4;
constexpr unsigned char topLeftOrigin = 0x20;
constexpr const char* onlyKindRead = "only 32-bit uncompressed true-colour images are read";

unsigned readU16(const unsigned char* bytes) {
    return static_cast<unsigned>(bytes[0]) | static_cast<unsigned>(bytes[1]) << 8;
}

// Where the pixels are and how they are laid out, from the header alone.
struct Layout {
    unsigned width = 0;
    unsigned height = 0;
    std::uint64_t pixelOffset = 0;
    std::uint64_t byteSize = 0;
    bool topRowFirst = false;
};

// Checks the header against a file of fileSize bytes: anything but a whole uncompressed
// 32-bit true-colour picture fails, saying why.
bool readLayout(const unsigned char* header, std::uint64_t fileSize, Layout& layout,
                LoadFailure* failure) {
    const unsigned char colourMapType = header[1];
    const unsigned char imageType = header[2];
    const unsigned char depth = header[16];
    if (colourMapType != noColourMap) {
        if (failure != nullptr) failure->set("a colour-mapped image; %s", onlyKindRead);
        return false;
    }
    if (imageType != uncompressedTrueColour) {
        if (failure != nullptr) {
            failure->set("image type %u%s; %s", imageType,
                         imageType >= 9 && imageType <= 11 ? " (run-length encoded)" : "",
                         onlyKindRead);
        }
        return false;
    }
    if (depth != bitsPerPixel) {
        if (failure != nullptr) failure->set("%u bits per pixel; %s", depth, onlyKindRead);
        return false;
    }

    layout.width = readU16(header + 12);
    layout.height = readU16(header + 14);
    layout.topRowFirst = (header[17] & topLeftOrigin) != 0;
    // The identification field, if any, comes between the header and the pixels.
    layout.pixelOffset = headerSize + header[0];
    layout.byteSize = std::uint64_t{layout.width} * layout.height * bytesPerPixel;

    // A byte size beyond 32 bits is refused rather than wrapped into a small one.
    if (layout.byteSize > UINT32_MAX) {
        if (failure != nullptr) {
            failure->set("%u x %u is too large: its pixels would take over 4 GiB", layout.width,
                         layout.height);
        }
        return false;
    }
    if (fileSize < layout.pixelOffset || fileSize - layout.pixelOffset < layout.byteSize) {
        if (failure != nullptr) {
            failure->set("%u x %u pixels need %llu bytes, the file has %llu", layout.width,
                         layout.height,
                         static_cast<unsigned long long>(layout.pixelOffset + layout.byteSize),
                         static_cast<unsigned long long>(fileSize));
        }
        return false;
    }
    return true;
}

bool tooShortForHeader(std::uint64_t fileSize, LoadFailure* failure) {
    if (fileSize >= headerSize) return false;
    if (failure != nullptr) {
        failure->set("the file has %llu bytes, too few for the %zu-byte TGA header",
                     static_cast<unsigned long long>(fileSize), headerSize);
    }
    return true;
}

// Storage the pixels are read straight into, not filled first.
bool pixelStorage(const Layout& layout, PixelBytes& pixels, LoadFailure* failure) {
    try {
        pixels.resize(static_cast<std::size_t>(layout.byteSize));
        return true;
    } catch (const std::bad_alloc&) {
        if (failure != nullptr) {
            failure->set("no memory for %u x %u pixels (%llu bytes)", layout.width, layout.height,
                         static_cast<unsigned long long>(layout.byteSize));
        }
        return false;
    }
}

// Rows stored top row first are turned over in place, so the image is bottom row first.
void putBottomRowFirst(unsigned char* pixels, const Layout& layout) {
    const std::size_t rowSize = std::size_t{layout.width} * bytesPerPixel;
    for (unsigned top = 0, bottom = layout.height; top + 1 < bottom; ++top, --bottom) {
        std::swap_ranges(pixels + top * rowSize, pixels + (top + 1) * rowSize,
                         pixels + (bottom - 1) * rowSize);
    }
}

void keep(TgaImage& image, const Layout& layout, PixelBytes pixels) {
    image.width = static_cast<int>(layout.width);
    image.height = static_cast<int>(layout.height);
    image.pixels = std::move(pixels);
}

void clear(TgaImage& image) {
    image = ModelImage{};
    image.channels = ModelImage::Channels::bgra;
    image.bottomRowFirst = true;
}

}  // namespace

bool parseTga(const unsigned char* data, std::size_t size, TgaImage& image, LoadFailure* failure) {
    clear(image);
    if (data == nullptr || tooShortForHeader(size, failure)) return false;
    Layout layout;
    if (!readLayout(data, size, layout, failure)) return false;

    PixelBytes pixels;
    if (layout.byteSize > 0) {
        if (!pixelStorage(layout, pixels, failure)) return false;
        std::memcpy(pixels.data(), data + layout.pixelOffset, layout.byteSize);
        if (layout.topRowFirst) putBottomRowFirst(pixels.data(), layout);
    }
    keep(image, layout, std::move(pixels));
    return true;
}

bool loadTgaFile(const char* path, TgaImage& image, LoadFailure* failure) {
    clear(image);
    DataFile file;
    if (!file.open(path, failure)) return false;
    if (tooShortForHeader(file.size(), failure)) return false;

    unsigned char header[headerSize + 255];
    if (!file.read(header, headerSize, failure)) return false;
    Layout layout;
    if (!readLayout(header, file.size(), layout, failure)) return false;
    if (!file.read(header + headerSize, header[0], failure)) return false;

    PixelBytes pixels;
    if (layout.byteSize > 0) {
        if (!pixelStorage(layout, pixels, failure)) return false;
        if (!file.read(pixels.data(), static_cast<std::size_t>(layout.byteSize), failure)) {
            return false;
        }
        if (layout.topRowFirst) putBottomRowFirst(pixels.data(), layout);
    }
    // A close that fails may have lost what was read; the picture is not trusted then.
    if (!file.close(failure)) return false;
    keep(image, layout, std::move(pixels));
    return true;
}
