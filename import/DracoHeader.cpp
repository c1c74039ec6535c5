// The Draco header and connectivity counts, read as the bitstream lays them out: "DRACO", the
// version's two bytes, the encoder's kind and method, 16 bits of flags, the metadata where
// the top flag says so, then the connectivity's counts (fixed 32-bit numbers before version
// 2.2, variable-length ones from it).
#include "import/DracoHeader.h"

#include <cstring>

#include "platform/LoadFailure.h"

namespace {

constexpr int triangularMesh = 1;
constexpr int sequentialMethod = 0;
constexpr int edgebreakerMethod = 1;
constexpr unsigned metadataFlag = 0x8000;
// Metadata nests; the library's own files nest a level or two.
constexpr int deepestMetadata = 32;

// Every read is held to the bytes' end; past it, each read fails and the reader stays failed.
class Reader {
public:
    Reader(const unsigned char* bytes, std::size_t size) : at(bytes), end(bytes + size) {}

    bool byte(unsigned& value) {
        if (at == end) return false;
        value = *at++;
        return true;
    }
    bool skip(std::size_t count) {
        if (count > std::size_t(end - at)) return false;
        at += count;
        return true;
    }
    bool fixed16(unsigned& value) {
        unsigned low = 0, high = 0;
        if (!byte(low) || !byte(high)) return false;
        value = low | high << 8;
        return true;
    }
    bool fixed32(std::uint64_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            unsigned part = 0;
            if (!byte(part)) return false;
            value |= std::uint64_t(part) << (8 * i);
        }
        return true;
    }
    // Seven bits a byte, lowest first, the top bit saying more follow; at most 64 bits.
    bool varint(std::uint64_t& value) {
        value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            unsigned part = 0;
            if (!byte(part)) return false;
            value |= std::uint64_t(part & 0x7f) << shift;
            if ((part & 0x80) == 0) return true;
        }
        return false;
    }
    std::size_t left() const { return std::size_t(end - at); }

private:
    const unsigned char* at;
    const unsigned char* end;
};

// A metadata element: its entries (a key and a value of up to 255 bytes each), then its
// named children, each an element of its own. Each entry and child takes bytes of the
// stream, so a count larger than what is left is refused before it is walked.
bool skipMetadataElement(Reader& in, int depth) {
    std::uint64_t entries = 0;
    if (depth > deepestMetadata || !in.varint(entries) || entries > in.left() / 2) return false;
    for (std::uint64_t i = 0; i < entries; ++i) {
        unsigned keySize = 0, valueSize = 0;
        if (!in.byte(keySize) || !in.skip(keySize) || !in.byte(valueSize) || !in.skip(valueSize))
            return false;
    }
    std::uint64_t children = 0;
    if (!in.varint(children) || children > in.left() / 2) return false;
    for (std::uint64_t i = 0; i < children; ++i) {
        unsigned keySize = 0;
        if (!in.byte(keySize) || !in.skip(keySize) || !skipMetadataElement(in, depth + 1))
            return false;
    }
    return true;
}

// The attributes' metadata, each after the attribute's id, then the file's own.
bool skipMetadata(Reader& in) {
    std::uint64_t attributes = 0;
    if (!in.varint(attributes) || attributes > in.left() / 2) return false;
    for (std::uint64_t i = 0; i < attributes; ++i) {
        std::uint64_t id = 0;
        if (!in.varint(id) || !skipMetadataElement(in, 0)) return false;
    }
    return skipMetadataElement(in, 0);
}

}  // namespace

bool readDracoHeader(const unsigned char* bytes, std::size_t size, DracoHeader& header,
                     LoadFailure& failure) {
    header = DracoHeader{};
    Reader in(bytes, size);
    if (size < 5 || std::memcmp(bytes, "DRACO", 5) != 0) {
        failure.set("its Draco data does not start as Draco data does");
        return false;
    }
    in.skip(5);
    unsigned major = 0, minor = 0, kind = 0, method = 0, flags = 0;
    if (!in.byte(major) || !in.byte(minor) || !in.byte(kind) || !in.byte(method) ||
        !in.fixed16(flags)) {
        failure.set("its Draco data ends inside its header");
        return false;
    }
    header.major = int(major);
    header.minor = int(minor);
    if (major != 2 || minor > 2) {
        failure.set("its Draco data is of version %u.%u; versions 2.0 to 2.2 are read", major,
                    minor);
        return false;
    }
    if (kind != triangularMesh) {
        failure.set("its Draco data holds no triangles (a point cloud)");
        return false;
    }
    if (method != sequentialMethod && method != edgebreakerMethod) {
        failure.set("its Draco data is encoded by a method (%u) the extension does not name",
                    method);
        return false;
    }
    if ((flags & metadataFlag) != 0 && !skipMetadata(in)) {
        failure.set("its Draco metadata runs past its data");
        return false;
    }
    const bool variable = minor >= 2;
    auto count = [&](std::uint64_t& value) {
        return variable ? in.varint(value) : in.fixed32(value);
    };
    header.edgebreaker = method == edgebreakerMethod;
    bool read = false;
    if (!header.edgebreaker) {
        read = count(header.faces) && count(header.points);
    } else {
        // The traversal's kind, the vertices added before 2.2, then those encoded.
        unsigned traversal = 0;
        std::uint64_t added = 0;
        read = in.byte(traversal) && (variable || in.fixed32(added)) && count(header.points) &&
               count(header.faces);
        header.points += added;
    }
    if (!read) {
        failure.set("its Draco data ends before its counts");
        return false;
    }
    return true;
}
