// The picture's decoder chosen by its first bytes: libspng and TurboJPEG where the build links
// them, libwebp for WebP, stb_image for the rest; each behind the checks of its header.
#include "import/ImageReader.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "import/ImportLimits.h"
#include "import/JpegImage.h"
#include "import/ModelFolder.h"
#include "import/PictureBounds.h"
#include "import/PngImage.h"
#include "import/WebpImage.h"
#include "platform/LoadFailure.h"

#ifdef TORVEX_HAVE_STB_IMAGE
// A copy of its own, its functions local to this file, so that it cannot meet another
// copy linked into the same program.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
// NOTE: stb_image copies zero bytes to a null destination when a PNG has an empty data chunk
// before any other, which is undefined though harmless; its copies go through this instead.
namespace {
void* copyBytes(void* destination, const void* source, std::size_t count) {
    return count == 0 ? destination : std::memcpy(destination, source, count);
}
}  // namespace
// Every block stb_image takes goes through these, so that a decode is held, all its blocks
// at once together with the picture kept, to what the model has left, and so that the pixels
// it makes are made in the picture's own storage rather than copied into it.
namespace {

// The decode under way on this thread, if any.
struct DecodeStorage {
    // The picture's storage, lent to the decoder's first block of exactly its size (the
    // pixels in their last form: no decoder takes a block of that size for anything else
    // while it holds one for the pixels).
    unsigned char* lent = nullptr;
    std::size_t lentSize = 0;
    bool lentOut = false;
    // The decoder's own blocks: what they hold at once, and how much they may.
    std::size_t live = 0;
    std::size_t limit = 0;
    bool refused = false;
};
thread_local DecodeStorage* decoding = nullptr;

// Each block of the decoder's own carries its size ahead of it.
constexpr std::size_t blockHeader = 16;

void* decoderMalloc(std::size_t size) {
    DecodeStorage* storage = decoding;
    if (storage != nullptr) {
        if (!storage->lentOut && size == storage->lentSize) {
            storage->lentOut = true;
            return storage->lent;
        }
        if (size > storage->limit - storage->live) {
            storage->refused = true;
            return nullptr;
        }
    }
    auto* block = static_cast<unsigned char*>(std::malloc(size + blockHeader));
    if (block == nullptr) return nullptr;
    std::memcpy(block, &size, sizeof size);
    if (storage != nullptr) storage->live += size;
    return block + blockHeader;
}

void decoderFree(void* pointer) {
    if (pointer == nullptr) return;
    DecodeStorage* storage = decoding;
    if (storage != nullptr && pointer == storage->lent) {
        storage->lentOut = false;
        return;
    }
    auto* block = static_cast<unsigned char*>(pointer) - blockHeader;
    std::size_t size;
    std::memcpy(&size, block, sizeof size);
    if (storage != nullptr) storage->live -= size;
    std::free(block);
}

void* decoderRealloc(void* pointer, std::size_t size) {
    if (pointer == nullptr) return decoderMalloc(size);
    DecodeStorage* storage = decoding;
    if (storage != nullptr && pointer == storage->lent) {
        // The picture's storage cannot grow: the block moves into one of the decoder's own.
        void* moved = decoderMalloc(size);
        if (moved == nullptr) return nullptr;
        std::memcpy(moved, pointer, size < storage->lentSize ? size : storage->lentSize);
        storage->lentOut = false;
        return moved;
    }
    auto* block = static_cast<unsigned char*>(pointer) - blockHeader;
    std::size_t old;
    std::memcpy(&old, block, sizeof old);
    if (storage != nullptr && size > old && size - old > storage->limit - storage->live) {
        storage->refused = true;
        return nullptr;
    }
    auto* grown = static_cast<unsigned char*>(std::realloc(block, size + blockHeader));
    if (grown == nullptr) return nullptr;
    std::memcpy(grown, &size, sizeof size);
    if (storage != nullptr) storage->live = storage->live - old + size;
    return grown + blockHeader;
}

}  // namespace
#define STBI_MALLOC(size) decoderMalloc(size)
#define STBI_REALLOC(pointer, size) decoderRealloc(pointer, size)
#define STBI_FREE(pointer) decoderFree(pointer)
#include <string.h>
#define memcpy copyBytes
#include <stb_image.h>
#undef memcpy
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

// A PNG's size from its header, for saying why stb_image refused it (it refuses a picture of
// over a gigabyte without giving its size).
bool pngSize(const unsigned char* bytes, std::size_t size, unsigned& width, unsigned& height) {
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 24 || std::memcmp(bytes, signature, 8) != 0 || std::memcmp(bytes + 12, "IHDR", 4))
        return false;
    auto word = [&](std::size_t at) {
        return unsigned(bytes[at]) << 24 | unsigned(bytes[at + 1]) << 16 |
               unsigned(bytes[at + 2]) << 8 | unsigned(bytes[at + 3]);
    };
    width = word(16);
    height = word(20);
    return true;
}

}  // namespace
#endif

bool decodeImage(const unsigned char* bytes, std::size_t size, ModelImage& image,
                 LoadFailure& failure, std::uint64_t byteLimit, bool* tooLarge) {
    image = ModelImage{};
    bool unasked = false;
    if (tooLarge == nullptr) tooLarge = &unasked;
    *tooLarge = false;
    if (isWebp(bytes, size)) return decodeWebp(bytes, size, image, failure, byteLimit, *tooLarge);
#ifdef TORVEX_HAVE_STB_IMAGE
    if (size > static_cast<std::size_t>(INT_MAX)) {
        failure.set("a picture of %zu bytes, too large to decode", size);
        *tooLarge = true;
        return false;
    }
    if (size == 0) {
        failure.set("an empty picture");
        return false;
    }
    unsigned pngWidth = 0, pngHeight = 0;
    if (pngSize(bytes, size, pngWidth, pngHeight) &&
        (pngWidth > unsigned(importLimits::imageSide) ||
         pngHeight > unsigned(importLimits::imageSide))) {
        failure.set("a picture of %u x %u; each side may be at most %d", pngWidth, pngHeight,
                    importLimits::imageSide);
        *tooLarge = true;
        return false;
    }
    if (buildDecodesPngWithSpng() && isPng(bytes, size))
        return decodePng(bytes, size, image, failure, byteLimit, *tooLarge);
    if (isJpeg(bytes, size)) {
        const JpegDecode jpeg = decodeJpeg(bytes, size, image, failure, byteLimit, *tooLarge);
        if (jpeg != JpegDecode::notTaken) return jpeg == JpegDecode::decoded;
    }
    if (const char* fault = jpegTableFault(bytes, size)) {
        failure.set("the picture does not decode (%s)", fault);
        return false;
    }
    const int length = static_cast<int>(size);
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) {
        failure.set("not a picture this program decodes (%s)", stbi_failure_reason());
        return false;
    }
    if (!admitPicture(width, height, size, byteLimit, failure, *tooLarge) ||
        !takePixelStorage(image, width, height, failure, *tooLarge))
        return false;
    const std::size_t byteCount = image.pixels.size();
    DecodeStorage storage;
    storage.lent = image.pixels.data();
    storage.lentSize = byteCount;
    storage.limit = byteLimit - byteCount > SIZE_MAX
                        ? SIZE_MAX
                        : static_cast<std::size_t>(byteLimit - byteCount);
    decoding = &storage;
    int decodedWidth = 0, decodedHeight = 0;
    unsigned char* pixels =
        stbi_load_from_memory(bytes, length, &decodedWidth, &decodedHeight, &channels, 4);
    const bool sameSize = decodedWidth == width && decodedHeight == height;
    if (pixels != nullptr && pixels != storage.lent && sameSize)
        std::memcpy(image.pixels.data(), pixels, byteCount);
    if (pixels != storage.lent) stbi_image_free(pixels);
    decoding = nullptr;
    if (pixels == nullptr) {
        image = ModelImage{};
        if (storage.refused) {
            refuseDecoderStorage(width, height, byteLimit, failure, *tooLarge);
        } else {
            failure.set("the picture does not decode (%s)", stbi_failure_reason());
        }
        return false;
    }
    if (!sameSize) {
        image = ModelImage{};
        failure.set("the picture decodes to another size than its header says");
        return false;
    }
    image.width = width;
    image.height = height;
    return true;
#else
    (void)bytes;
    (void)size;
    (void)byteLimit;
    failure.set("this build decodes no pictures (it was built without stb_image)");
    return false;
#endif
}

bool pictureSizeOf(const unsigned char* bytes, std::size_t size, int& width, int& height) {
#ifdef TORVEX_HAVE_STB_IMAGE
    int channels = 0;
    // stb_image reads a JPEG's Huffman tables even for its size alone.
    if (jpegTableFault(bytes, size) != nullptr) return false;
    return size > 0 && size <= static_cast<std::size_t>(INT_MAX) &&
           stbi_info_from_memory(bytes, static_cast<int>(size), &width, &height, &channels) != 0;
#else
    (void)bytes;
    (void)size;
    (void)width;
    (void)height;
    return false;
#endif
}

bool readImageFile(const char* path, ModelImage& image, LoadFailure& failure) {
    std::vector<unsigned char> bytes;
    if (!readWholeFile(path, importLimits::fileBytes, bytes, failure)) return false;
    return decodeImage(bytes.data(), bytes.size(), image, failure);
}

bool isImageFile(const char* path) {
#ifdef TORVEX_HAVE_STB_IMAGE
    static const char* const extensions[] = {".png", ".jpg", ".jpeg", ".bmp", ".tga", ".gif",
                                             ".psd", ".hdr", ".pic",  ".ppm", ".pgm", ".pnm"};
    const std::size_t length = std::strlen(path);
    for (const char* extension : extensions) {
        const std::size_t size = std::strlen(extension);
        if (length <= size) continue;
        const char* tail = path + length - size;
        const char before = tail[-1];
        if (before == '/' || before == '\\') continue;  // ".png" alone names no picture
        bool same = true;
        for (std::size_t i = 0; i < size && same; ++i) {
            same = std::tolower(static_cast<unsigned char>(tail[i])) == extension[i];
        }
        if (same) return true;
    }
    return false;
#else
    (void)path;
    return false;
#endif
}
