// TurboJPEG behind the picture bounds.
#include "import/JpegImage.h"

#include <cstring>
#include <memory>

#include "import/PictureBounds.h"
#include "platform/LoadFailure.h"

#ifdef TORVEX_HAVE_TURBOJPEG
#include <turbojpeg.h>
#endif

bool isJpeg(const unsigned char* bytes, std::size_t size) {
    return size >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}

const char* jpegTableFault(const unsigned char* bytes, std::size_t size) {
    auto byteAt = [&](std::size_t i) -> unsigned { return i < size ? bytes[i] : 0u; };
    // stb_image keeps a stream's tables in storage it does not clear, so a scan that names a
    // table no segment before it defined decodes through whatever that storage held.
    bool dcDefined[4] = {}, acDefined[4] = {};
    bool progressive = false;
    // stb_image takes a stream for a JPEG wherever its start-of-image marker follows any run
    // of fill bytes, not only at the very start as TurboJPEG does.
    std::size_t at = 0;
    if (size == 0 || bytes[0] != 0xff) return nullptr;
    while (at < size && bytes[at] == 0xff) ++at;
    if (at >= size || bytes[at] != 0xd8) return nullptr;
    ++at;  // past the start of image
    while (at + 1 < size) {
        if (bytes[at] != 0xff) {
            // Entropy-coded data after a scan's header: on to the next marker, a 0xff that is
            // neither a stuffed zero nor a restart.
            ++at;
            continue;
        }
        const unsigned char marker = bytes[at + 1];
        if (marker == 0xff || marker == 0x00 || (marker >= 0xd0 && marker <= 0xd7)) {
            ++at;
            continue;
        }
        if (marker == 0xd9) return nullptr;  // end of image
        if (marker == 0xd8 || marker == 0x01) {
            at += 2;
            continue;
        }
        if (at + 4 > size) return nullptr;
        const std::size_t length = std::size_t{bytes[at + 2]} << 8 | bytes[at + 3];
        if (length < 2) return nullptr;
        if (marker == 0xc4) {
            // Huffman tables as stb_image reads them: a class and number, sixteen counts, then
            // that many codes, table after table while the stated length lasts, bytes past the
            // end of the file read as zeros. It builds each table from its counts before it
            // checks them against the length, so a table's counts are checked even where they
            // run past its segment.
            long long remaining = static_cast<long long>(length) - 2;
            std::size_t table = at + 4;
            while (remaining > 0) {
                const unsigned kind = byteAt(table);
                if ((kind >> 4) > 1 || (kind & 15) > 3) return nullptr;  // refused by the decoder
                std::size_t codes = 0;
                for (std::size_t i = 1; i <= 16; ++i) codes += byteAt(table + i);
                if (codes > 256) return "a JPEG Huffman table of more than 256 codes";
                ((kind >> 4) == 0 ? dcDefined : acDefined)[kind & 15] = true;
                remaining -= static_cast<long long>(17 + codes);
                table += 17 + codes;
            }
            // A length the tables do not fill exactly is refused by the decoder.
            if (remaining != 0) return nullptr;
            at = table;
            continue;
        }
        if (marker == 0xc2) progressive = true;
        if (marker == 0xda) {
            // A scan's header: its components, each with its DC and AC table, then the band of
            // coefficients it carries. A baseline scan decodes through both tables; of a
            // progressive picture's, a first DC scan through the DC table, a band of AC
            // coefficients through the AC one, a DC refinement through neither.
            const unsigned components = byteAt(at + 4);
            const std::size_t band = at + 5 + 2 * std::size_t{components};
            const unsigned bandStart = byteAt(band), refinement = byteAt(band + 2) >> 4;
            const bool usesDc = !progressive || (bandStart == 0 && refinement == 0);
            const bool usesAc = !progressive || bandStart != 0;
            for (unsigned c = 0; c < components; ++c) {
                const unsigned tables = byteAt(at + 6 + 2 * std::size_t{c});
                if ((tables >> 4) > 3 || (tables & 15) > 3) return nullptr;  // refused by the decoder
                if ((usesDc && !dcDefined[tables >> 4]) || (usesAc && !acDefined[tables & 15]))
                    return "a JPEG scan through a Huffman table the stream does not define";
            }
        }
        at += 2 + length;
    }
    return nullptr;
}

#ifdef TORVEX_HAVE_TURBOJPEG
namespace {

// What the frame header and the first scan's say about what libjpeg will hold beside the
// pixels: a progressive picture, or one whose components come in scans of their own, is
// held whole as coefficients (two bytes a sample) until its last scan.
struct JpegLayout {
    int components = 0;
    bool buffered = false;
};

JpegLayout layoutOf(const unsigned char* bytes, std::size_t size) {
    JpegLayout layout;
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (bytes[at] != 0xff) return layout;
        const unsigned char marker = bytes[at + 1];
        if (marker == 0xff) {  // fill bytes before a marker
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            at += 2;
            continue;
        }
        const std::size_t length = std::size_t(bytes[at + 2]) << 8 | bytes[at + 3];
        const std::size_t body = at + 4;
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame && body + 6 <= size) {
            layout.components = bytes[body + 5];
            if (marker == 0xc2 || marker == 0xc6 || marker == 0xca || marker == 0xce)
                layout.buffered = true;
        } else if (marker == 0xda && body < size) {
            if (bytes[body] < layout.components) layout.buffered = true;
            return layout;
        }
        at += 2 + length;
    }
    return layout;
}

struct HandleEnd {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Decompressor = std::unique_ptr<void, HandleEnd>;

// One decompressor a thread, made at its first picture: pictures decode on several at once.
tjhandle threadDecompressor() {
    thread_local Decompressor handle{tjInitDecompress()};
    return handle.get();
}

// libjpeg's warning for a stream that stops short; it fills the rest with grey and carries on.
bool endsShort(const char* message) {
    return std::strstr(message, "Premature end") != nullptr;
}

}  // namespace
#endif

JpegDecode decodeJpeg(const unsigned char* bytes, std::size_t size, ModelImage& image,
                      LoadFailure& failure, std::uint64_t byteLimit, bool& tooLarge) {
    image = ModelImage{};
    tooLarge = false;
#ifdef TORVEX_HAVE_TURBOJPEG
    tjhandle handle = threadDecompressor();
    if (handle == nullptr) return JpegDecode::notTaken;
    int width = 0, height = 0, subsampling = 0, colourSpace = 0;
    if (tjDecompressHeader3(handle, bytes, static_cast<unsigned long>(size), &width, &height,
                            &subsampling, &colourSpace) != 0 ||
        colourSpace == TJCS_CMYK || colourSpace == TJCS_YCCK)
        return JpegDecode::notTaken;
    if (!admitPicture(width, height, size, byteLimit, failure, tooLarge))
        return JpegDecode::refused;
    const std::uint64_t byteCount = std::uint64_t(width) * std::uint64_t(height) * 4;
    const JpegLayout layout = layoutOf(bytes, size);
    // libjpeg takes its blocks from the system, not through us: what it will hold is worked
    // out from the header instead, a few rows of every component, or all of its coefficients.
    const std::uint64_t components = layout.components > 0 ? std::uint64_t(layout.components) : 4;
    std::uint64_t decoderBytes = std::uint64_t(width) * components * 64;
    if (layout.buffered)
        decoderBytes += std::uint64_t(width) * std::uint64_t(height) * components * 2;
    if (decoderBytes > byteLimit - byteCount) {
        refuseDecoderStorage(width, height, byteLimit, failure, tooLarge);
        return JpegDecode::refused;
    }
    if (!takePixelStorage(image, width, height, failure, tooLarge)) return JpegDecode::refused;
    if (tjDecompress2(handle, bytes, static_cast<unsigned long>(size), image.pixels.data(), width,
                      width * 4, height, TJPF_RGBA, TJFLAG_LIMITSCANS) != 0) {
        const char* message = tjGetErrorStr2(handle);
        const bool warning = tjGetErrorCode(handle) == TJERR_WARNING;
        if (warning && !endsShort(message)) {
            // A stray byte between markers and the like: the pixels are whole.
        } else {
            image = ModelImage{};
            if (endsShort(message)) {
                failure.set("the picture does not decode (the JPEG ends before its pixels do)");
            } else {
                failure.set("the picture does not decode (libjpeg-turbo: %s)", message);
            }
            return JpegDecode::refused;
        }
    }
    image.width = width;
    image.height = height;
    return JpegDecode::decoded;
#else
    (void)bytes;
    (void)size;
    (void)failure;
    (void)byteLimit;
    return JpegDecode::notTaken;
#endif
}
