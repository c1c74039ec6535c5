// EXT_meshopt_compression's three codecs and its filters, as the extension's bitstream
// appendix lays them out.
#include "import/MeshoptDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/LoadFailure.h"

namespace meshopt {
namespace {

// The high four bits name the codec and the low four its version. Each decoder wants the whole
// byte to match; refuseHeader splits it only to word the refusal.
constexpr unsigned char attributeHeader = 0xa0;
constexpr unsigned char triangleHeader = 0xe1;
constexpr unsigned char indexHeader = 0xd1;
// The attribute stream ends in its first element, padded ahead to at least this many bytes.
constexpr std::size_t attributeTailMinimum = 32;
// The triangle decoder reads these 16 closing bytes as its table of vertex pairs. The index
// decoder only stops short of its 4.
constexpr std::size_t triangleTail = 16;
constexpr std::size_t indexTail = 4;
constexpr std::size_t groupSize = 16;
// Sizes the array that carries the previous element in decodeAttributes, which refuses a longer
// stride before copying into it.
constexpr std::size_t longestElement = 256;

// Returns false in every case, so that a decoder can return its result directly. Called once the
// bytes differ: 0xa1 against 0xa0 shares the high bits, so it is reported as version 1 where
// version 0 is read.
bool refuseHeader(const char* what, unsigned char found, unsigned char wanted,
                  LoadFailure& failure) {
    if ((found & 0xf0) == (wanted & 0xf0)) {
        failure.set("meshopt %s of version %d; version %d is read", what, found & 0x0f,
                    wanted & 0x0f);
    } else {
        failure.set("meshopt %s that does not begin with its header byte", what);
    }
    return false;
}

// The low bit is the sign and the rest the magnitude: 0, 1, 2, 3 give 0, 255, 1, 254, which added
// modulo 256 are 0, -1, +1, -2.
unsigned char unzigzag8(unsigned char v) {
    return (v & 1) != 0 ? static_cast<unsigned char>(~(v >> 1))
                        : static_cast<unsigned char>(v >> 1);
}

// One group's 16 byte deltas at p, in the group's encoding (bits); the bytes past its
// sentinels follow it. False where the group runs past end.
bool readGroup(unsigned bits, const unsigned char*& p, const unsigned char* end,
               unsigned char* deltas) {
    const std::size_t left = std::size_t(end - p);
    switch (bits) {
        case 0:
            std::memset(deltas, 0, groupSize);
            return true;
        case 3:
            if (left < groupSize) return false;
            std::memcpy(deltas, p, groupSize);
            p += groupSize;
            return true;
    }
    // Sentinel coding: 2 or 4 bits a delta, the first delta in a byte's high bits; a delta
    // of all ones is taken from the bytes that follow, in order.
    const unsigned width = bits == 1 ? 2 : 4;
    // 16 deltas take 4 bytes at width 2 and 8 bytes at width 4.
    const std::size_t packed = groupSize * width / 8;
    const unsigned sentinel = (1u << width) - 1;
    if (left < packed) return false;
    const unsigned char* extra = p + packed;
    const unsigned perByte = 8 / width;
    for (std::size_t i = 0; i < groupSize; ++i) {
        // At width 2, delta 0 is shifted down by 6, delta 1 by 4 and delta 3 by 0; delta 4 begins
        // the next byte.
        const unsigned shift = 8 - width * (unsigned(i % perByte) + 1);
        const unsigned value = (p[i / perByte] >> shift) & sentinel;
        if (value == sentinel) {
            // The check on packed put extra at or before end, and it moves one byte at a time, so
            // testing for equality is enough.
            if (extra == end) return false;
            deltas[i] = *extra++;
        } else {
            deltas[i] = static_cast<unsigned char>(value);
        }
    }
    // Moves p past both the packed bytes and the ones taken for sentinels. A failed group leaves p
    // where it was, and the caller gives up the whole stream.
    p = extra;
    return true;
}

// An unsigned LEB128 of at most five bytes, the fifth taken whole.
bool readVarint(const unsigned char*& p, const unsigned char* end, std::uint32_t& value) {
    // The low seven bits come first: 0xac 0x02 gives 0x2c + (2 << 7) = 300. False means the bytes
    // ran out, and value is then only partly built.
    value = 0;
    for (unsigned shift = 0; shift < 35; shift += 7) {
        if (p == end) return false;
        const unsigned char byte = *p++;
        // At shift 28 only the fifth byte's low four bits still fit in 32; the others fall off the
        // top. Its high bit does not ask for a sixth byte.
        value |= std::uint32_t(byte & (shift == 28 ? 0xff : 0x7f)) << shift;
        if ((byte & 0x80) == 0 || shift == 28) return true;
    }
    return true;
}

// Writes the low byte first, one byte at a time, so out needs no alignment and the host's byte
// order does not matter. At stride 2 only the low 16 bits are stored.
void writeIndex(unsigned char* out, std::size_t at, std::size_t stride, std::uint32_t index) {
    unsigned char* to = out + at * stride;
    to[0] = static_cast<unsigned char>(index);
    to[1] = static_cast<unsigned char>(index >> 8);
    if (stride == 4) {
        to[2] = static_cast<unsigned char>(index >> 16);
        to[3] = static_cast<unsigned char>(index >> 24);
    }
}

// The triangle codec's state: the next new index, the last index written explicitly, and the
// recent edges and vertices, most recent last.
struct TriangleState {
    std::uint32_t next = 0;
    std::uint32_t last = 0;
    std::uint32_t edges[16][2] = {};
    std::uint32_t vertices[16] = {};
    // Both counters run on without being wrapped; the mask with 15 picks the slot. The arrays
    // start as zeros, so looking back past the first push gives index 0 and not an unset value.
    unsigned edgeAt = 0;
    unsigned vertexAt = 0;

    // Index 0 the most recently pushed.
    const std::uint32_t* edge(unsigned back) const { return edges[(edgeAt - 1 - back) & 15]; }
    std::uint32_t vertex(unsigned back) const { return vertices[(vertexAt - 1 - back) & 15]; }
    void pushEdge(std::uint32_t a, std::uint32_t b) {
        edges[edgeAt & 15][0] = a;
        edges[edgeAt & 15][1] = b;
        ++edgeAt;
    }
    void pushVertex(std::uint32_t v) { vertices[vertexAt++ & 15] = v; }
    // Adds a zigzag delta to last, modulo 2^32: 4 moves it by +2, 3 by -2. Each call changes last,
    // so the calls must follow the order of the values in the stream.
    std::uint32_t explicitIndex(std::uint32_t v) {
        last += (v & 1) != 0 ? ~(v >> 1) : (v >> 1);
        return last;
    }
};

std::int32_t littleInt32(const unsigned char* at) {
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    return static_cast<std::int32_t>(value);
}

// A filter's float result as the signed normalised integer it is stored as; nothing outside
// its range, and no number at all, is converted unchecked.
std::int32_t snorm(float value, float largest) {
    // Written as a negated comparison because NaN fails every comparison and so lands here too,
    // becoming 0. Converting a float beyond the integer's range would be undefined, hence the
    // clamp before the cast.
    if (!(value >= -1.0f)) value = std::isnan(value) ? 0.0f : -1.0f;
    if (value > 1.0f) value = 1.0f;
    return static_cast<std::int32_t>(std::round(value * largest));
}

// Each element is four components: x, y, the value that stands for 1.0, and a fourth that is kept
// as it is. The unit vector made from x and y replaces the first three.
template <typename Component>
void octahedral(unsigned char* data, std::size_t count) {
    constexpr float largest = sizeof(Component) == 1 ? 127.0f : 32767.0f;
    for (std::size_t i = 0; i < count; ++i) {
        Component c[4];
        std::memcpy(c, data + i * sizeof c, sizeof c);
        // A zero here makes x and y infinite or NaN. That stops nothing: the values run through to
        // snorm, which gives an integer in range for them.
        const float one = c[2];
        float x = c[0] / one;
        float y = c[1] / one;
        const float z = 1.0f - std::fabs(x) - std::fabs(y);
        // The negative hemisphere is folded over the positive one's diagonals.
        const float t = std::min(z, 0.0f);
        // With x 0.75 and y 0.5, z is -0.25 and so is t. Each of x and y moves 0.25 towards zero,
        // giving (0.5, 0.25, -0.25), which is then brought to length 1.
        x -= std::copysign(t, x);
        y -= std::copysign(t, y);
        const float length = std::sqrt(x * x + y * y + z * z);
        c[0] = static_cast<Component>(snorm(x / length, largest));
        c[1] = static_cast<Component>(snorm(y / length, largest));
        c[2] = static_cast<Component>(snorm(z / length, largest));
        std::memcpy(data + i * sizeof c, c, sizeof c);
    }
}

void quaternion(unsigned char* data, std::size_t count) {
    // In a unit quaternion no component but the largest can exceed 1/sqrt(2) in size, so the three
    // that are stored are scaled to that range.
    const float range = 1.0f / std::sqrt(2.0f);
    for (std::size_t i = 0; i < count; ++i) {
        std::int16_t c[4];
        std::memcpy(c, data + i * sizeof c, sizeof c);
        // The fourth holds 1.0 at the components' precision, its low two bits the index of
        // the largest component, which is left out and made again as the positive rest.
        const float one = static_cast<float>(c[3] | 3);
        const float x = c[0] / one * range;
        const float y = c[1] / one * range;
        const float z = c[2] / one * range;
        // Rounding, or bytes that are no quaternion, can take the sum of squares past 1; the
        // maximum keeps the root from being NaN.
        const float w = std::sqrt(std::max(0.0f, 1.0f - x * x - y * y - z * z));
        const unsigned largestAt = unsigned(c[3]) & 3;
        std::int16_t out[4];
        // The stored three follow the missing one in a circle: with largestAt 2, x goes to 3, y to
        // 0, z to 1 and w to 2.
        out[(largestAt + 1) % 4] = static_cast<std::int16_t>(snorm(x, 32767.0f));
        out[(largestAt + 2) % 4] = static_cast<std::int16_t>(snorm(y, 32767.0f));
        out[(largestAt + 3) % 4] = static_cast<std::int16_t>(snorm(z, 32767.0f));
        out[largestAt] = static_cast<std::int16_t>(snorm(w, 32767.0f));
        std::memcpy(data + i * sizeof out, out, sizeof out);
    }
}

// Counts 4-byte values, not elements: ten elements of 12 bytes are 30 values.
void exponential(unsigned char* data, std::size_t values) {
    for (std::size_t i = 0; i < values; ++i) {
        const std::int32_t packed = littleInt32(data + 4 * i);
        // The top byte a signed exponent, the rest a signed mantissa.
        const int exponent = packed >> 24;
        // Shifting up by 8 drops the exponent, and the signed shift back spreads the mantissa's
        // own sign bit. 0xff000003 has exponent -1 and mantissa 3, which makes 1.5.
        const std::int32_t mantissa =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(packed) << 8) >> 8;
        const float value = std::ldexp(static_cast<float>(mantissa), exponent);
        std::memcpy(data + 4 * i, &value, 4);
    }
}

}  // namespace

// The stream is stored by columns within blocks: for each block, byte 0 of all its elements, then
// byte 1, and so on. Each column holds 2-bit group encodings, then the groups. The deltas are
// summed down the column and written stride bytes apart.
bool decodeAttributes(unsigned char* out, std::size_t count, std::size_t stride,
                      const unsigned char* in, std::size_t size, LoadFailure& failure) {
    if (stride == 0 || stride > longestElement || stride % 4 != 0) {
        failure.set("meshopt attributes of %zu bytes an element; a multiple of 4 up to %zu is read",
                    stride, longestElement);
        return false;
    }
    // At stride 12 the tail is 32 bytes and the base element its last 12; at stride 64 the tail is
    // the element itself.
    const std::size_t tail = std::max(stride, attributeTailMinimum);
    // Past this test end lies at or after in + 1, so the unsigned differences end - p below cannot
    // wrap.
    if (size < 1 + tail) {
        failure.set("meshopt attributes of %zu bytes, shorter than their header and tail", size);
        return false;
    }
    if (in[0] != attributeHeader)
        return refuseHeader("attributes", in[0], attributeHeader, failure);
    // The element before the next one to be decoded: first the base from the tail, then the last
    // element of each finished block, so deltas run on across blocks.
    unsigned char last[longestElement];
    std::memcpy(last, in + size - stride, stride);
    const unsigned char* p = in + 1;
    const unsigned char* const end = in + size - tail;
    // About 8 KB a block, in whole groups and at most 256 elements: stride 12 gives 256, stride 64
    // gives 128, stride 256 gives 32. Being a multiple of 16 no greater than 256, it keeps
    // rounded-up groups inside deltas.
    const std::size_t blockLimit = std::min<std::size_t>((8192 / stride) & ~std::size_t{15}, 256);
    unsigned char deltas[256];
    for (std::size_t start = 0; start < count;) {
        const std::size_t block = std::min(count - start, blockLimit);
        // A last block of 20 elements still has two full groups, with one header byte. All 32
        // deltas are read to move p correctly, and only the first 20 are used.
        const std::size_t groups = (block + groupSize - 1) / groupSize;
        const std::size_t headerBytes = (groups + 3) / 4;
        for (std::size_t b = 0; b < stride; ++b) {
            if (std::size_t(end - p) < headerBytes) {
                failure.set("meshopt attributes that end inside their element %zu", start);
                return false;
            }
            const unsigned char* header = p;
            p += headerBytes;
            for (std::size_t g = 0; g < groups; ++g) {
                // Two bits a group from the low end of each byte: group 5 is bits 2 and 3 of
                // header[1].
                const unsigned bits = (header[g / 4] >> (2 * (g % 4))) & 3;
                if (!readGroup(bits, p, end, deltas + g * groupSize)) {
                    failure.set("meshopt attributes that end inside their element %zu",
                                start + g * groupSize);
                    return false;
                }
            }
            unsigned char value = last[b];
            unsigned char* to = out + start * stride + b;
            for (std::size_t i = 0; i < block; ++i, to += stride) {
                value = static_cast<unsigned char>(value + unzigzag8(deltas[i]));
                *to = value;
            }
            last[b] = value;
        }
        start += block;
    }
    // Also holds for a count of 0, which accepts a stream of nothing but header and tail.
    if (p != end) {
        failure.set("meshopt attributes with %zu bytes more than their %zu elements",
                    std::size_t(end - p), count);
        return false;
    }
    return true;
}

// The stream is a header, one code byte a triangle, the data bytes some codes call for, and the
// 16-byte table. Codes and data are read side by side, and the rings in TriangleState must change
// in exactly the encoder's order, since later codes count back through them.
bool decodeTriangles(unsigned char* out, std::size_t count, std::size_t stride,
                     const unsigned char* in, std::size_t size, LoadFailure& failure) {
    if (count % 3 != 0) {
        failure.set("meshopt triangles of %zu indices, which is not three a triangle", count);
        return false;
    }
    const std::size_t triangles = count / 3;
    // The first test keeps the subtraction in the second from wrapping. Together they put all the
    // code bytes before the tail, so codes[t] needs no check of its own.
    if (size < 1 + triangleTail || triangles > size - 1 - triangleTail) {
        failure.set("meshopt triangles of %zu bytes, too short for %zu triangles", size, triangles);
        return false;
    }
    if (in[0] != triangleHeader) return refuseHeader("triangles", in[0], triangleHeader, failure);
    const unsigned char* codes = in + 1;
    const unsigned char* data = codes + triangles;
    const unsigned char* const end = in + size - triangleTail;
    const unsigned char* const table = end;
    TriangleState s;
    auto truncated = [&failure](std::size_t t) {
        failure.set("meshopt triangles that end inside their triangle %zu", t);
        return false;
    };
    for (std::size_t t = 0; t < triangles; ++t) {
        const unsigned code = codes[t];
        std::uint32_t a, b, c;
        if (code < 0xf0) {
            // A recent edge and a third vertex: new, recent, beside the last, or written out.
            const std::uint32_t* edge = s.edge(code >> 4);
            // Copied out of the ring now, because the pushes below may overwrite the slot that
            // edge points to.
            a = edge[0];
            b = edge[1];
            const unsigned third = code & 15;
            if (third == 0) {
                c = s.next++;
                s.pushVertex(c);
            } else if (third < 0xd) {
                // Third values 1 to 12 look back that many places past the newest vertex. A vertex
                // found this way is not pushed again.
                c = s.vertex(third);
            } else if (third < 0xf) {
                // One below or one above the last explicit index. It becomes last itself, so a run
                // of neighbouring indices needs no data bytes.
                c = s.last = third == 0xd ? s.last - 1 : s.last + 1;
                s.pushVertex(c);
            } else {
                std::uint32_t v;
                if (!readVarint(data, end, v)) return truncated(t);
                c = s.explicitIndex(v);
                s.pushVertex(c);
            }
            // Edges are kept in the direction in which a neighbour of the same winding runs along
            // them: this triangle goes b to c, the next one c to b. The edge it was built on is
            // not pushed again.
            s.pushEdge(c, b);
            s.pushEdge(a, c);
        } else {
            // Three vertices of no recent edge: the first new or written out, the other two
            // new, recent or written out, as the table or the byte that follows says.
            unsigned pair;
            if (code < 0xfe) {
                // Codes here are 0xf0 to 0xfd, so this reads table bytes 0 to 13.
                pair = table[code & 15];
            } else {
                if (data == end) return truncated(t);
                pair = *data++;
                // A zero pair restarts the count of new vertices before a, b and c are taken:
                // under code 0xfe they become 0, 1 and 2.
                if (pair == 0) s.next = 0;
            }
            const unsigned second = pair >> 4, third = pair & 15;
            // Only when the pair came from the data does 15 mean an index written out; from the
            // table it means the vertex 14 places back from the newest.
            const bool written = code >= 0xfe;
            std::uint32_t v;
            if (code == 0xff) {
                if (!readVarint(data, end, v)) return truncated(t);
                a = s.explicitIndex(v);
            } else {
                a = s.next++;
            }
            auto other = [&](unsigned which, std::uint32_t& index) {
                if (which == 0) {
                    index = s.next++;
                } else if (which < 15 || !written) {
                    index = s.vertex(which - 1);
                } else {
                    if (!readVarint(data, end, v)) return false;
                    index = s.explicitIndex(v);
                }
                return true;
            };
            // The order matters: b is taken before c, as both may advance next, last and data.
            if (!other(second, b) || !other(third, c)) return truncated(t);
            // Pushed only now because second and third count back from the ring as it stood before
            // this triangle. Vertices that came from the ring are left out.
            s.pushVertex(a);
            if (second == 0 || (written && second == 15)) s.pushVertex(b);
            if (third == 0 || (written && third == 15)) s.pushVertex(c);
            s.pushEdge(b, a);
            s.pushEdge(c, b);
            s.pushEdge(a, c);
        }
        writeIndex(out, 3 * t, stride, a);
        writeIndex(out, 3 * t + 1, stride, b);
        writeIndex(out, 3 * t + 2, stride, c);
    }
    if (data != end) {
        failure.set("meshopt triangles with %zu bytes more than their %zu triangles",
                    std::size_t(end - data), triangles);
        return false;
    }
    return true;
}

bool decodeIndices(unsigned char* out, std::size_t count, std::size_t stride,
                   const unsigned char* in, std::size_t size, LoadFailure& failure) {
    // Each index takes a byte at least.
    if (size < 1 + indexTail || count > size - 1 - indexTail) {
        failure.set("meshopt indices of %zu bytes, too short for %zu indices", size, count);
        return false;
    }
    if (in[0] != indexHeader) return refuseHeader("indices", in[0], indexHeader, failure);
    const unsigned char* p = in + 1;
    const unsigned char* const end = in + size - indexTail;
    // Two running values, each index a delta from the one its low bit names.
    std::uint32_t last[2] = {0, 0};
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t v;
        if (!readVarint(p, end, v)) {
            failure.set("meshopt indices that end inside their index %zu", i);
            return false;
        }
        // Bit 0 picks the running value, bit 1 the sign, the rest the size: 8 adds 2 to the first,
        // 6 takes 2 from it, 5 adds 1 to the second. The reference keeps the sum for the next
        // index.
        std::uint32_t& base = last[v & 1];
        base += (v & 2) != 0 ? ~(v >> 2) : (v >> 2);
        writeIndex(out, i, stride, base);
    }
    if (p != end) {
        failure.set("meshopt indices with %zu bytes more than their %zu indices",
                    std::size_t(end - p), count);
        return false;
    }
    return true;
}

void applyFilter(Filter filter, unsigned char* data, std::size_t count, std::size_t stride) {
    switch (filter) {
        case Filter::none:
            return;
        case Filter::octahedral:
            // Four components an element, so 4 bytes are 8-bit ones and 8 bytes 16-bit ones.
            // Another stride leaves the data as it is; decodeView refuses it beforehand.
            if (stride == 4) octahedral<std::int8_t>(data, count);
            if (stride == 8) octahedral<std::int16_t>(data, count);
            return;
        case Filter::quaternion:
            if (stride == 8) quaternion(data, count);
            return;
        case Filter::exponential:
            exponential(data, count * (stride / 4));
            return;
    }
}

bool decodeView(Mode mode, Filter filter, unsigned char* out, std::size_t count, std::size_t stride,
                const unsigned char* in, std::size_t size, LoadFailure& failure) {
    if (mode != Mode::attributes) {
        if (stride != 2 && stride != 4) {
            failure.set("meshopt indices of %zu bytes each; they are 2 or 4", stride);
            return false;
        }
        if (filter != Filter::none) {
            failure.set("meshopt indices with a filter, which only attributes may have");
            return false;
        }
        return mode == Mode::triangles ? decodeTriangles(out, count, stride, in, size, failure)
                                       : decodeIndices(out, count, stride, in, size, failure);
    }
    // Covers the filter's needs only. A stride of zero, too long or not a multiple of 4 without a
    // filter passes here and is refused by decodeAttributes.
    const bool fits = filter == Filter::none ||
                      (filter == Filter::octahedral && (stride == 4 || stride == 8)) ||
                      (filter == Filter::quaternion && stride == 8) ||
                      (filter == Filter::exponential && stride % 4 == 0);
    if (!fits) {
        failure.set("a meshopt filter on elements of %zu bytes, which it cannot filter", stride);
        return false;
    }
    // The filter must wait for the whole stream: it overwrites the elements in place, while the
    // deltas build on the unfiltered bytes.
    if (!decodeAttributes(out, count, stride, in, size, failure)) return false;
    applyFilter(filter, out, count, stride);
    return true;
}

}  // namespace meshopt
