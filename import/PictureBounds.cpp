// A picture's header held to the model's bounds before its pixels are made.
#include "import/PictureBounds.h"

#include <new>

#include "import/ImportLimits.h"
#include "platform/LoadFailure.h"

namespace {

constexpr std::size_t maxExpansion = 16384;
constexpr std::size_t smallPicture = std::size_t{1} << 20;

}  // namespace

bool admitPicture(int width, int height, std::size_t fileSize, std::uint64_t byteLimit,
                  LoadFailure& failure, bool& tooLarge) {
    if (width <= 0 || height <= 0 || width > importLimits::imageSide ||
        height > importLimits::imageSide) {
        failure.set("a picture of %d x %d; each side may be at most %d", width, height,
                    importLimits::imageSide);
        tooLarge = true;
        return false;
    }
    const std::size_t byteCount = std::size_t(width) * std::size_t(height) * 4;
    // No format packs pixels tighter than about this (deflate at best 1032 to 1; a blank
    // JPEG some thousands), and some decoders fill a short file's missing pixels rather than
    // fail: so a few bytes claiming a large picture are refused before its storage is taken.
    if (byteCount / maxExpansion > fileSize + smallPicture / maxExpansion) {
        failure.set("a picture of %d x %d from only %zu bytes, which cannot hold it", width, height,
                    fileSize);
        tooLarge = true;
        return false;
    }
    if (byteCount > byteLimit) {
        failure.set(
            "a picture of %d x %d needs %zu bytes, more than the %llu left of what a "
            "model may hold",
            width, height, byteCount, static_cast<unsigned long long>(byteLimit));
        tooLarge = true;
        return false;
    }
    return true;
}

bool takePixelStorage(ModelImage& image, int width, int height, LoadFailure& failure,
                      bool& tooLarge) {
    try {
        image.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    } catch (const std::bad_alloc&) {
        failure.set("no storage for a picture of %d x %d", width, height);
        tooLarge = true;
        return false;
    }
    return true;
}

void refuseDecoderStorage(int width, int height, std::uint64_t byteLimit, LoadFailure& failure,
                          bool& tooLarge) {
    failure.set(
        "decoding a picture of %d x %d needs more than the %llu bytes left of what a "
        "model may hold",
        width, height, static_cast<unsigned long long>(byteLimit));
    tooLarge = true;
}
