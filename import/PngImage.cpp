// libspng behind the picture bounds, its blocks counted against the model's allowance.
#include "import/PngImage.h"

#include <cstdlib>
#include <cstring>

#include "import/ImportLimits.h"
#include "import/PictureBounds.h"
#include "platform/LoadFailure.h"

#ifdef TORVEX_HAVE_SPNG
#include <spng.h>
#endif

bool isPng(const unsigned char* bytes, std::size_t size) {
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return size >= sizeof signature && std::memcmp(bytes, signature, sizeof signature) == 0;
}

bool buildDecodesPngWithSpng() {
#ifdef TORVEX_HAVE_SPNG
    return true;
#else
    return false;
#endif
}

#ifdef TORVEX_HAVE_SPNG
namespace {

// What libspng holds at once during the decode under way on this thread (its context, rows,
// inflate state and the chunks it keeps), and how much it may. libspng's allocator takes no
// pointer of ours, so the count is the thread's: pictures decode on several threads at once.
struct SpngStorage {
    std::size_t live = 0;
    std::size_t limit = SIZE_MAX;
    bool refused = false;
};
thread_local SpngStorage* spngStorage = nullptr;

// Each block carries its size ahead of it, aligned as malloc's are.
constexpr std::size_t blockHeader = 16;

void* spngMalloc(std::size_t size) {
    SpngStorage& storage = *spngStorage;
    if (size > storage.limit - storage.live || size > SIZE_MAX - blockHeader) {
        storage.refused = true;
        return nullptr;
    }
    auto* block = static_cast<unsigned char*>(std::malloc(size + blockHeader));
    if (block == nullptr) return nullptr;
    std::memcpy(block, &size, sizeof size);
    storage.live += size;
    return block + blockHeader;
}

void spngFree(void* pointer) {
    if (pointer == nullptr) return;
    auto* block = static_cast<unsigned char*>(pointer) - blockHeader;
    std::size_t size;
    std::memcpy(&size, block, sizeof size);
    spngStorage->live -= size;
    std::free(block);
}

void* spngRealloc(void* pointer, std::size_t size) {
    if (pointer == nullptr) return spngMalloc(size);
    SpngStorage& storage = *spngStorage;
    auto* block = static_cast<unsigned char*>(pointer) - blockHeader;
    std::size_t old;
    std::memcpy(&old, block, sizeof old);
    if (size > old &&
        (size - old > storage.limit - storage.live || size > SIZE_MAX - blockHeader)) {
        storage.refused = true;
        return nullptr;
    }
    auto* grown = static_cast<unsigned char*>(std::realloc(block, size + blockHeader));
    if (grown == nullptr) return nullptr;
    std::memcpy(grown, &size, sizeof size);
    storage.live = storage.live - old + size;
    return grown + blockHeader;
}

void* spngCalloc(std::size_t count, std::size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    void* block = spngMalloc(count * size);
    if (block != nullptr) std::memset(block, 0, count * size);
    return block;
}

spng_alloc counted = {spngMalloc, spngRealloc, spngCalloc, spngFree};

// The chunks libspng keeps beside the pixels (text, profiles, ...): none of a real picture
// comes near this, and a file of huge ancillary chunks is refused rather than held.
constexpr std::size_t chunkCacheBytes = std::size_t{64} << 20;

// The context, freed with its blocks while this thread's count still watches them.
class SpngDecode {
public:
    explicit SpngDecode(SpngStorage& storage) {
        spngStorage = &storage;
        context = spng_ctx_new2(&counted, SPNG_CTX_IGNORE_ADLER32);
    }
    ~SpngDecode() {
        if (context != nullptr) spng_ctx_free(context);
        spngStorage = nullptr;
    }
    SpngDecode(const SpngDecode&) = delete;
    SpngDecode& operator=(const SpngDecode&) = delete;
    spng_ctx* get() const { return context; }

private:
    spng_ctx* context = nullptr;
};

// A stream that stops short is said plainly, whichever of its codes libspng gives.
bool endsShort(int error) {
    return error == SPNG_IO_EOF || error == SPNG_EOF || error == SPNG_EIDAT_TOO_SHORT;
}

}  // namespace
#endif

bool decodePng(const unsigned char* bytes, std::size_t size, ModelImage& image,
               LoadFailure& failure, std::uint64_t byteLimit, bool& tooLarge) {
    image = ModelImage{};
    tooLarge = false;
#ifdef TORVEX_HAVE_SPNG
    // The context and the header's chunk are counted but not yet held back: a picture too
    // large is refused for its size, from its header, before its decoder's storage is weighed.
    SpngStorage storage;
    SpngDecode decode(storage);
    spng_ctx* context = decode.get();
    if (context == nullptr) {
        refuseDecoderStorage(0, 0, byteLimit, failure, tooLarge);
        return false;
    }
    // As stb_image does elsewhere: a checksum that does not match is no reason to refuse
    // pixels that decode.
    spng_set_crc_action(context, SPNG_CRC_USE, SPNG_CRC_USE);
    spng_set_image_limits(context, importLimits::imageSide, importLimits::imageSide);
    spng_set_chunk_limits(context, size, chunkCacheBytes);
    spng_set_png_buffer(context, bytes, size);
    spng_ihdr header{};
    if (const int error = spng_get_ihdr(context, &header); error != 0) {
        if (storage.refused) {
            refuseDecoderStorage(0, 0, byteLimit, failure, tooLarge);
        } else {
            failure.set("not a picture this program decodes (a PNG whose header does not read: %s)",
                        spng_strerror(error));
        }
        return false;
    }
    const int width = static_cast<int>(header.width);
    const int height = static_cast<int>(header.height);
    if (!admitPicture(width, height, size, byteLimit, failure, tooLarge) ||
        !takePixelStorage(image, width, height, failure, tooLarge))
        return false;
    const std::size_t byteCount = image.pixels.size();
    // What libspng holds beside the pixels, together with what it holds already.
    const std::uint64_t left = byteLimit - byteCount;
    storage.limit = left > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(left);
    if (storage.live > storage.limit) {
        image = ModelImage{};
        refuseDecoderStorage(width, height, byteLimit, failure, tooLarge);
        return false;
    }
    const int error = spng_decode_image(context, image.pixels.data(), byteCount, SPNG_FMT_RGBA8,
                                        SPNG_DECODE_TRNS);
    if (error != 0) {
        image = ModelImage{};
        if (storage.refused) {
            refuseDecoderStorage(width, height, byteLimit, failure, tooLarge);
        } else if (endsShort(error)) {
            failure.set("the picture does not decode (the PNG ends before its pixels do)");
        } else {
            failure.set("the picture does not decode (libspng: %s)", spng_strerror(error));
        }
        return false;
    }
    image.width = width;
    image.height = height;
    return true;
#else
    (void)bytes;
    (void)size;
    (void)byteLimit;
    failure.set("this build decodes PNG through stb_image");
    return false;
#endif
}
