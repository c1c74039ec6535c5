// stb_image behind a check of the picture's header.
#include "import/ImageReader.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "import/ImportLimits.h"
#include "import/ModelFolder.h"
#include "platform/LoadFailure.h"

#ifdef TORVEX_HAVE_STB_IMAGE
// A copy of its own, its functions local to this file, so that it cannot meet another
// copy linked into the same program.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STBI_MAX_DIMENSIONS 16384
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
static_assert(STBI_MAX_DIMENSIONS == importLimits::imageSide);
#endif

bool decodeImage(const unsigned char* bytes, std::size_t size, ModelImage& image,
                 LoadFailure& failure, std::uint64_t byteLimit) {
    image = ModelImage{};
#ifdef TORVEX_HAVE_STB_IMAGE
    if (size > static_cast<std::size_t>(INT_MAX)) {
        failure.set("a picture of %zu bytes, too large to decode", size);
        return false;
    }
    const int length = static_cast<int>(size);
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) {
        failure.set("not a picture this program decodes (%s)", stbi_failure_reason());
        return false;
    }
    if (width <= 0 || height <= 0 || width > importLimits::imageSide ||
        height > importLimits::imageSide) {
        failure.set("a picture of %d x %d; each side may be at most %d", width, height,
                    importLimits::imageSide);
        return false;
    }
    const std::size_t byteCount = std::size_t(width) * std::size_t(height) * 4;
    if (byteCount > byteLimit) {
        failure.set("a picture of %d x %d needs %zu bytes, more than the %llu left of what a "
                    "model may hold",
                    width, height, byteCount, static_cast<unsigned long long>(byteLimit));
        return false;
    }
    int decodedWidth = 0, decodedHeight = 0;
    unsigned char* pixels =
        stbi_load_from_memory(bytes, length, &decodedWidth, &decodedHeight, &channels, 4);
    if (pixels == nullptr) {
        failure.set("the picture does not decode (%s)", stbi_failure_reason());
        return false;
    }
    if (decodedWidth != width || decodedHeight != height) {
        stbi_image_free(pixels);
        failure.set("the picture decodes to another size than its header says");
        return false;
    }
    try {
        image.rgba.assign(pixels, pixels + byteCount);
    } catch (const std::bad_alloc&) {
        stbi_image_free(pixels);
        failure.set("no storage for a picture of %d x %d", width, height);
        return false;
    }
    stbi_image_free(pixels);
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

bool readImageFile(const char* path, ModelImage& image, LoadFailure& failure) {
    std::vector<unsigned char> bytes;
    if (!readWholeFile(path, importLimits::fileBytes, bytes, failure)) return false;
    return decodeImage(bytes.data(), bytes.size(), image, failure);
}
