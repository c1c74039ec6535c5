// STL, binary and ASCII, read in this process: its facets welded into shared vertices, each
// corner carrying its facet's normal.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "import/FormatReaders.h"
#include "import/ImportLimits.h"
#include "import/ModelFolder.h"
#include "platform/EndRequest.h"
#include "platform/LoadFailure.h"

namespace {

// A binary STL: an 80-byte header, the triangle count, then 50 bytes a triangle (its normal,
// its three corners, two bytes of attributes).
constexpr std::size_t binaryHeaderBytes = 84;
constexpr std::size_t binaryTriangleBytes = 50;
// The shortest an ASCII facet can be written ("facet normal 0 0 0 outer loop vertex 0 0 0
// vertex 0 0 0 vertex 0 0 0 endloop endfacet"), which bounds its triangles by its size.
constexpr std::size_t asciiFacetBytes = 84;
// How much of the start is looked at to tell text from a binary header that says "solid".
constexpr std::size_t textProbeBytes = 512;

// The reader looks whether the run was asked to end once every this many triangles.
constexpr std::uint64_t endCheckEvery = std::uint64_t{1} << 16;

struct Vec3 {
    float x, y, z;
};

// A triangle's normal as the file's own anticlockwise corners give it, in the file's frame;
// its length is twice the area.
Vec3 windingNormal(const Vec3 (&c)[3]) {
    const double u[3] = {double{c[1].x} - c[0].x, double{c[1].y} - c[0].y, double{c[1].z} - c[0].z};
    const double v[3] = {double{c[2].x} - c[0].x, double{c[2].y} - c[0].y, double{c[2].z} - c[0].z};
    return {float(u[1] * v[2] - u[2] * v[1]), float(u[2] * v[0] - u[0] * v[2]),
            float(u[0] * v[1] - u[1] * v[0])};
}

double lengthOf(Vec3 n) {
    return std::sqrt(double{n.x} * n.x + double{n.y} * n.y + double{n.z} * n.z);
}

// The facet's normal, unit length, in the file's frame. The file's own is taken where it is a
// number of some length on the front of the corners' winding; older exporters write zeros, and
// some write normals that disagree with the corners, which decide what is culled. Otherwise
// the corners give it; a triangle of no area, which draws nothing, takes +z.
Vec3 facetNormal(Vec3 given, const Vec3 (&corners)[3]) {
    const Vec3 wound = windingNormal(corners);
    const double woundLength = lengthOf(wound);
    const double givenLength = lengthOf(given);
    const bool woundUsable = std::isfinite(woundLength) && woundLength > 0;
    if (std::isfinite(givenLength) && givenLength > 1e-6) {
        const double agree =
            double{given.x} * wound.x + double{given.y} * wound.y + double{given.z} * wound.z;
        if (!woundUsable || agree > 0) {
            return {float(given.x / givenLength), float(given.y / givenLength),
                    float(given.z / givenLength)};
        }
    }
    if (woundUsable) {
        return {float(wound.x / woundLength), float(wound.y / woundLength),
                float(wound.z / woundLength)};
    }
    return {0.0f, 0.0f, 1.0f};
}

// Corners welded into vertices: one vertex for each distinct position and normal, found
// through an open-addressed table of vertex numbers hashed on their bits.
class Welder {
public:
    Welder(ImportedModel& model) : model(model) {}

    // Room for triangles at most; false, saying why, when the model may not hold them.
    bool prepare(std::uint64_t triangles, ModelFolder& folder, LoadFailure& failure) {
        if (triangles * 3 > importLimits::indices) {
            failure.set("%llu triangles; at most %llu are taken",
                        static_cast<unsigned long long>(triangles),
                        static_cast<unsigned long long>(importLimits::indices / 3));
            return false;
        }
        const std::uint64_t corners = triangles * 3;
        std::uint64_t slots = 16;
        while (slots < corners + corners / 2) slots <<= 1;
        // The vertices are reserved for the worst case, every corner its own, but their pages
        // are touched only as they are filled.
        const std::uint64_t bytes =
            corners * (sizeof(ModelVertex) + sizeof(std::uint32_t)) + slots * sizeof(std::uint32_t);
        if (!folder.take(bytes, "its triangles", failure)) return false;
        try {
            model.vertices.reserve(static_cast<std::size_t>(
                corners < importLimits::vertices ? corners : importLimits::vertices));
            model.indices.reserve(static_cast<std::size_t>(corners));
            table.assign(static_cast<std::size_t>(slots), empty);
        } catch (const std::bad_alloc&) {
            failure.set("no storage for its %llu triangles",
                        static_cast<unsigned long long>(triangles));
            return false;
        }
        mask = static_cast<std::size_t>(slots - 1);
        return true;
    }

    // The file's corners, anticlockwise about normal in its right-handed frame.
    bool add(const Vec3 (&corners)[3], Vec3 normal, LoadFailure& failure) {
        // z mirrored into the program's frame: the corners then run clockwise from the front
        // only in reverse order.
        const Vec3 n{normal.x, normal.y, -normal.z};
        std::uint32_t index[3];
        for (int c = 0; c < 3; ++c) {
            if (!vertexFor({corners[c].x, corners[c].y, -corners[c].z}, n, index[c], failure))
                return false;
        }
        model.indices.push_back(index[0]);
        model.indices.push_back(index[2]);
        model.indices.push_back(index[1]);
        return true;
    }

private:
    static constexpr std::uint32_t empty = 0xffffffffu;

    struct Key {
        float values[6];
    };

    static std::size_t hashOf(const Key& key) {
        std::uint32_t bits[6];
        std::memcpy(bits, key.values, sizeof bits);
        std::uint64_t h = 0x9e3779b97f4a7c15ull;
        for (const std::uint32_t b : bits) {
            h ^= b;
            h *= 0xff51afd7ed558ccdull;
            h ^= h >> 32;
        }
        return static_cast<std::size_t>(h);
    }

    static bool sameBits(const ModelVertex& v, const Key& key) {
        const float held[6] = {v.x, v.y, v.z, v.nx, v.ny, v.nz};
        return std::memcmp(held, key.values, sizeof held) == 0;
    }

    bool vertexFor(Vec3 p, Vec3 n, std::uint32_t& index, LoadFailure& failure) {
        // Adding zero makes -0 the +0 it equals, so the two share a vertex.
        const Key key{{p.x + 0.0f, p.y + 0.0f, p.z + 0.0f, n.x + 0.0f, n.y + 0.0f, n.z + 0.0f}};
        std::size_t slot = hashOf(key) & mask;
        while (table[slot] != empty) {
            if (sameBits(model.vertices[table[slot]], key)) {
                index = table[slot];
                return true;
            }
            slot = (slot + 1) & mask;
        }
        if (model.vertices.size() >= importLimits::vertices) {
            failure.set("more than %llu vertices",
                        static_cast<unsigned long long>(importLimits::vertices));
            return false;
        }
        index = static_cast<std::uint32_t>(model.vertices.size());
        table[slot] = index;
        const float* v = key.values;
        model.vertices.push_back({v[0], v[1], v[2], 0.0f, 0.0f, v[3], v[4], v[5]});
        return true;
    }

    ImportedModel& model;
    std::vector<std::uint32_t> table;
    std::size_t mask = 0;
};

bool finiteCorners(const Vec3 (&c)[3]) {
    for (const Vec3& p : c) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    }
    return true;
}

// One triangle of either form into the welder, or why not, counting it for the end's check.
bool takeFacet(Welder& welder, std::uint64_t triangle, Vec3 given, const Vec3 (&corners)[3],
               LoadFailure& failure) {
    if (triangle % endCheckEvery == 0 && endRequest::wasAsked()) {
        failure.set("%s", endRequest::reason);
        return false;
    }
    if (!finiteCorners(corners)) {
        failure.set("triangle %llu has a corner that is not a finite number",
                    static_cast<unsigned long long>(triangle + 1));
        return false;
    }
    return welder.add(corners, facetNormal(given, corners), failure);
}

float littleEndianFloat(const unsigned char* at) {
    const std::uint32_t bits = std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 |
                               std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool parseBinary(const unsigned char* bytes, std::size_t size, ModelFolder& folder,
                 ImportedModel& model, LoadFailure& failure) {
    const std::uint64_t count = std::uint64_t{bytes[80]} | std::uint64_t{bytes[81]} << 8 |
                                std::uint64_t{bytes[82]} << 16 | std::uint64_t{bytes[83]} << 24;
    const std::uint64_t needed = binaryHeaderBytes + count * binaryTriangleBytes;
    // Bytes past the triangles (some exporters pad) are let be; fewer than the count says
    // are a file cut short or a count that lies.
    if (needed > size) {
        failure.set("a binary STL of %llu triangles takes %llu bytes; the file has %zu",
                    static_cast<unsigned long long>(count), static_cast<unsigned long long>(needed),
                    size);
        return false;
    }
    if (count == 0) {
        failure.set("no triangles");
        return false;
    }
    Welder welder(model);
    if (!welder.prepare(count, folder, failure)) return false;
    const unsigned char* at = bytes + binaryHeaderBytes;
    for (std::uint64_t t = 0; t < count; ++t, at += binaryTriangleBytes) {
        const Vec3 given{littleEndianFloat(at), littleEndianFloat(at + 4),
                         littleEndianFloat(at + 8)};
        Vec3 corners[3];
        for (int c = 0; c < 3; ++c) {
            const unsigned char* p = at + 12 + 12 * c;
            corners[c] = {littleEndianFloat(p), littleEndianFloat(p + 4), littleEndianFloat(p + 8)};
        }
        if (!takeFacet(welder, t, given, corners, failure)) return false;
    }
    return true;
}

// The ASCII form's words, one at a time, counting lines for the failure's place.
class Words {
public:
    explicit Words(std::string_view text) : text(text) {}

    std::string_view next() {
        while (at < text.size() && isSpace(text[at])) {
            if (text[at] == '\n') ++line;
            ++at;
        }
        const std::size_t start = at;
        while (at < text.size() && !isSpace(text[at])) ++at;
        return text.substr(start, at - start);
    }
    // The rest of the line, for a solid's name.
    void skipLine() {
        while (at < text.size() && text[at] != '\n') ++at;
    }
    bool number(float& value) {
        const std::string_view word = next();
        const char* first = word.data();
        const char* last = first + word.size();
        if (!word.empty() && *first == '+') ++first;
        const auto [end, error] = std::from_chars(first, last, value);
        // A value beyond a float is kept as the infinity it is, for the check to refuse.
        if (error == std::errc::result_out_of_range && end == last) {
            value = INFINITY;
            return true;
        }
        return error == std::errc{} && end == last && first != last;
    }
    std::size_t lineNumber() const { return line; }
    bool atEnd() {
        while (at < text.size() && isSpace(text[at])) {
            if (text[at] == '\n') ++line;
            ++at;
        }
        return at == text.size();
    }

private:
    static bool isSpace(char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    }

    std::string_view text;
    std::size_t at = 0;
    std::size_t line = 1;
};

bool expectWord(Words& words, std::string_view wanted, LoadFailure& failure) {
    const std::string_view word = words.next();
    if (word == wanted) return true;
    failure.set("line %zu: \"%.*s\" where \"%.*s\" belongs", words.lineNumber(),
                static_cast<int>(word.size() > 40 ? 40 : word.size()), word.data(),
                static_cast<int>(wanted.size()), wanted.data());
    return false;
}

bool readVector(Words& words, Vec3& v, LoadFailure& failure) {
    if (words.number(v.x) && words.number(v.y) && words.number(v.z)) return true;
    failure.set("line %zu: a coordinate that is not a number", words.lineNumber());
    return false;
}

bool parseAscii(std::string_view text, ModelFolder& folder, ImportedModel& model,
                LoadFailure& failure) {
    Welder welder(model);
    if (!welder.prepare(text.size() / asciiFacetBytes + 1, folder, failure)) return false;
    Words words(text);
    std::uint64_t triangle = 0;
    // One or more solids, each "solid [name]", its facets, "endsolid [name]".
    while (!words.atEnd()) {
        if (!expectWord(words, "solid", failure)) return false;
        words.skipLine();
        for (;;) {
            const std::string_view word = words.next();
            if (word == "endsolid") {
                words.skipLine();
                break;
            }
            if (word != "facet") {
                failure.set(word.empty() ? "line %zu: the file ends inside a solid"
                                         : "line %zu: a solid holds something other than facets",
                            words.lineNumber());
                return false;
            }
            Vec3 given{};
            Vec3 corners[3];
            if (!expectWord(words, "normal", failure) || !readVector(words, given, failure) ||
                !expectWord(words, "outer", failure) || !expectWord(words, "loop", failure))
                return false;
            for (Vec3& corner : corners) {
                if (!expectWord(words, "vertex", failure) || !readVector(words, corner, failure))
                    return false;
            }
            if (!expectWord(words, "endloop", failure) || !expectWord(words, "endfacet", failure))
                return false;
            if (!takeFacet(welder, triangle, given, corners, failure)) return false;
            ++triangle;
        }
    }
    if (triangle == 0) {
        failure.set("no triangles");
        return false;
    }
    return true;
}

// Whether the file is the ASCII form: text from its start, opening with "solid". Binary files
// often begin with that word too, so the word alone does not say; a binary file whose count
// fits its size exactly is taken as binary whatever its header says.
bool isAscii(const unsigned char* bytes, std::size_t size) {
    std::size_t at = 0;
    while (at < size &&
           (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n'))
        ++at;
    if (size - at < 5 || std::memcmp(bytes + at, "solid", 5) != 0) return false;
    if (size >= binaryHeaderBytes) {
        const std::uint64_t count = std::uint64_t{bytes[80]} | std::uint64_t{bytes[81]} << 8 |
                                    std::uint64_t{bytes[82]} << 16 | std::uint64_t{bytes[83]} << 24;
        if (binaryHeaderBytes + count * binaryTriangleBytes == size) return false;
    }
    const std::size_t probe = size < textProbeBytes ? size : textProbeBytes;
    for (std::size_t i = 0; i < probe; ++i) {
        const unsigned char c = bytes[i];
        const bool text = (c >= 0x20 && c < 0x7f) || c == '\t' || c == '\r' || c == '\n';
        if (!text) return false;
    }
    return true;
}

}  // namespace

bool parseStl(const unsigned char* bytes, std::size_t size, ModelFolder& folder, ReadModel& read,
              LoadFailure& failure) {
    read = ReadModel{};
    // STL says nothing of up: the model is shown as its axes lie, z toward the viewer, until
    // the user says +z.
    read.up = UpAxis::plusY;
    read.hasNormals = true;
    bool parsed = false;
    try {
        if (isAscii(bytes, size)) {
            parsed = parseAscii(std::string_view(reinterpret_cast<const char*>(bytes), size),
                                folder, read.model, failure);
        } else if (size < binaryHeaderBytes) {
            failure.set("%zu bytes: too short for a binary STL, and not an ASCII one", size);
        } else {
            parsed = parseBinary(bytes, size, folder, read.model, failure);
        }
    } catch (const std::bad_alloc&) {
        failure.set("no storage for its triangles");
        parsed = false;
    }
    if (!parsed) {
        read = ReadModel{};
        return false;
    }
    ModelPart part;
    part.indexCount = static_cast<std::uint32_t>(read.model.indices.size());
    read.model.parts.push_back(part);
    return true;
}

bool readStl(const char* path, ReadModel& read, LoadFailure& failure) {
    ModelFolder folder;
    std::vector<unsigned char> bytes;
    if (!folder.openFor(path, failure) ||
        !readWholeFile(path, importLimits::fileBytes, bytes, failure) ||
        !folder.take(bytes.size(), "the file", failure))
        return false;
    return parseStl(bytes.data(), bytes.size(), folder, read, failure);
}
