// The PNG's chunks around one zlib stream of the filtered rows.
#include "app/QuickPng.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Each IDAT carries what the stream gave since the last: large enough that the chunks'
// own twelve bytes do not count.
constexpr std::size_t idatBytes = 64 * 1024;
constexpr unsigned char paethFilter = 4;
constexpr unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void putBigEndian(unsigned char* at, std::uint32_t value) {
    at[0] = static_cast<unsigned char>(value >> 24);
    at[1] = static_cast<unsigned char>(value >> 16);
    at[2] = static_cast<unsigned char>(value >> 8);
    at[3] = static_cast<unsigned char>(value);
}

// One chunk: its length, type, data and the CRC of type and data.
void putChunk(PngSink sink, void* context, const char* type, const unsigned char* data,
              std::size_t size) {
    unsigned char head[8];
    putBigEndian(head, static_cast<std::uint32_t>(size));
    for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<unsigned char>(type[i]);
    uLong crc = crc32(0, head + 4, 4);
    if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
    unsigned char tail[4];
    putBigEndian(tail, static_cast<std::uint32_t>(crc));
    sink(context, head, sizeof head);
    if (size > 0) sink(context, const_cast<unsigned char*>(data), static_cast<int>(size));
    sink(context, tail, sizeof tail);
}

// The predictor of the PNG standard: of left, up and up-left, the one nearest to
// left + up - upLeft, ties in that order.
unsigned char paeth(int left, int up, int upLeft) {
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) return static_cast<unsigned char>(left);
    return static_cast<unsigned char>(toUp <= toUpLeft ? up : upLeft);
}

// A row as the stream takes it: its filter's byte, then each byte less its prediction from
// the pixel before it and the row above (zeros above the first row).
void filterRow(const unsigned char* row, const unsigned char* above, std::size_t rowBytes,
               std::size_t pixelBytes, unsigned char* out) {
    out[0] = paethFilter;
    for (std::size_t i = 0; i < rowBytes; ++i) {
        const int left = i >= pixelBytes ? row[i - pixelBytes] : 0;
        const int up = above ? above[i] : 0;
        const int upLeft = above && i >= pixelBytes ? above[i - pixelBytes] : 0;
        out[1 + i] = static_cast<unsigned char>(row[i] - paeth(left, up, upLeft));
    }
}

// The zlib stream, ended whatever way the encoding goes.
class Deflater {
public:
    bool start() {
        started = deflateInit(&stream, Z_BEST_SPEED) == Z_OK;
        return started;
    }
    ~Deflater() {
        if (started) deflateEnd(&stream);
    }
    z_stream stream{};

private:
    bool started = false;
};

}  // namespace

bool encodeQuickPng(const FramePixels& frame, PngSink sink, void* context) {
    const std::size_t pixelBytes = static_cast<std::size_t>(frame.channels());
    const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * pixelBytes;
    Deflater deflater;
    std::vector<unsigned char> filtered;
    std::vector<unsigned char> idat;
    try {
        filtered.resize(rowBytes + 1);
        idat.resize(idatBytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!deflater.start()) return false;

    sink(context, const_cast<unsigned char*>(signature), sizeof signature);
    unsigned char header[13];
    putBigEndian(header, static_cast<std::uint32_t>(frame.width));
    putBigEndian(header + 4, static_cast<std::uint32_t>(frame.height));
    header[8] = 8;                             // bits a channel
    header[9] = frame.alpha ? 6 : 2;           // RGBA or RGB
    header[10] = header[11] = header[12] = 0;  // deflate, the one filter method, no interlace
    putChunk(sink, context, "IHDR", header, sizeof header);

    z_stream& stream = deflater.stream;
    stream.next_out = idat.data();
    stream.avail_out = static_cast<uInt>(idat.size());
    for (int y = 0; y <= frame.height; ++y) {
        const bool last = y == frame.height;
        if (!last) {
            const unsigned char* row = frame.rgb.data() + static_cast<std::size_t>(y) * rowBytes;
            filterRow(row, y > 0 ? row - rowBytes : nullptr, rowBytes, pixelBytes, filtered.data());
            stream.next_in = filtered.data();
            stream.avail_in = static_cast<uInt>(filtered.size());
        }
        for (;;) {
            const int result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            const bool full = stream.avail_out == 0;
            if (full || (last && result == Z_STREAM_END)) {
                putChunk(sink, context, "IDAT", idat.data(), idat.size() - stream.avail_out);
                stream.next_out = idat.data();
                stream.avail_out = static_cast<uInt>(idat.size());
            }
            if (last ? result == Z_STREAM_END : stream.avail_in == 0 && !full) break;
        }
    }
    putChunk(sink, context, "IEND", nullptr, 0);
    return true;
}
