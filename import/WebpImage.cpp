// WebP through libwebp: its header read first, the pixels decoded into storage of our own.
#include "import/WebpImage.h"

#include <cstring>

#include "import/PictureBounds.h"
#include "platform/LoadFailure.h"

#ifdef TORVEX_HAVE_WEBP
#include <webp/decode.h>
#endif

// Recognises a WebP by its signature and decodes it through libwebp into the caller's image.
// Decoding goes from the header's size to the bounds check, then to pixel storage, and only then
// to the pixels; a step that fails ends it with false. Built without TORVEX_HAVE_WEBP, recognition
// still works but decoding is refused.
bool isWebp(const unsigned char* bytes, std::size_t size) {
    // The size test must come first: the second compare reads bytes 8 to 11.
    return size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 &&
           std::memcmp(bytes + 8, "WEBP", 4) == 0;
}

bool buildDecodesWebp() {
#ifdef TORVEX_HAVE_WEBP
    return true;
#else
    return false;
#endif
}

bool decodeWebp(const unsigned char* bytes, std::size_t size, ModelImage& image,
                LoadFailure& failure, std::uint64_t byteLimit, bool& tooLarge) {
    image = ModelImage{};
    tooLarge = false;
#ifdef TORVEX_HAVE_WEBP
    int width = 0, height = 0;
    if (!WebPGetInfo(bytes, size, &width, &height)) {
        failure.set("a WebP picture whose header does not read");
        return false;
    }
    if (!admitPicture(width, height, size, byteLimit, failure, tooLarge) ||
        !takePixelStorage(image, width, height, failure, tooLarge))
        return false;
    const std::size_t byteCount = image.pixels.size();
    // The stride is four bytes a pixel without padding, so a row 100 pixels wide takes 400.
    if (WebPDecodeRGBAInto(bytes, size, image.pixels.data(), byteCount, width * 4) == nullptr) {
        // Drops the storage already taken, so no half-decoded pixels reach the caller.
        image = ModelImage{};
        failure.set("the WebP picture of %d x %d does not decode", width, height);
        return false;
    }
    image.width = width;
    image.height = height;
    return true;
#else
    (void)bytes;
    (void)size;
    (void)byteLimit;
    failure.set(
        "a WebP picture, which this build does not decode; export it as PNG or JPEG, or "
        "use the Linux build");
    return false;
#endif
}
