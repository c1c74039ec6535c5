// STL, binary and ASCII, read in this process: its facets welded into shared vertices, each
// corner carrying its facet's normal.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <thread>
#include <vector>

#include "import/FormatReaders.h"
#include "import/ImportLimits.h"
#include "import/ModelFolder.h"
#include "import/PartThreads.h"
#include "platform/EndRequest.h"
#include "platform/LoadFailure.h"
#include "platform/Processors.h"

namespace {

// A binary STL: an 80-byte header, the triangle count, then 50 bytes a triangle (its normal,
// its three corners, two bytes of attributes).
constexpr std::size_t binaryHeaderBytes = 84;
constexpr std::size_t binaryTriangleBytes = 50;
// The shortest an ASCII facet can be written ("facet normal 0 0 0 outer loop vertex 0 0 0
// vertex 0 0 0 vertex 0 0 0 endloop endfacet"), which bounds its triangles by its size.
constexpr std::size_t asciiFacetBytes = 84;
// How much of the start is looked at to tell text from a binary header that says "solid".
constexpr std::size_t textLookBytes = 512;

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
// number of some length on the front of the corners' winding. Older exporters write zeros (or
// nothing that is a number): such a facet gets no normal here, so that its corners are shared
// with their neighbours and the finishing steps make normals across them with the crease, as
// for any model without. Some exporters write normals that disagree with the corners, which
// decide what is culled: such a facet is flat, as the corners give it; a triangle of no area,
// which draws nothing, takes +z.
Vec3 facetNormal(Vec3 given, const Vec3 (&corners)[3]) {
    const Vec3 wound = windingNormal(corners);
    const double woundLength = lengthOf(wound);
    const double givenLength = lengthOf(given);
    const bool woundUsable = std::isfinite(woundLength) && woundLength > 0;
    if (!(std::isfinite(givenLength) && givenLength > 1e-6)) return {0.0f, 0.0f, 0.0f};
    const double agree =
        double{given.x} * wound.x + double{given.y} * wound.y + double{given.z} * wound.z;
    if (!woundUsable || agree > 0) {
        return {float(given.x / givenLength), float(given.y / givenLength),
                float(given.z / givenLength)};
    }
    if (woundUsable) {
        return {float(wound.x / woundLength), float(wound.y / woundLength),
                float(wound.z / woundLength)};
    }
    return {0.0f, 0.0f, 1.0f};
}

bool finiteCorners(const Vec3 (&c)[3]) {
    for (const Vec3& p : c) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    }
    return true;
}

float littleEndianFloat(const unsigned char* at) {
    const std::uint32_t bits = std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 |
                               std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void putLittleEndianFloat(unsigned char* at, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int b = 0; b < 4; ++b) at[b] = static_cast<unsigned char>(bits >> (8 * b));
}

// The facets as the binary form lays them out, little-endian floats: a normal, then three
// corners, stride bytes apart. The ASCII form's are laid out the same way once read.
struct Facets {
    const unsigned char* base;
    std::size_t stride;
    std::uint64_t count;

    Vec3 normal(std::uint64_t t) const { return vectorAt(base + t * stride); }
    Vec3 corner(std::uint64_t t, int k) const { return vectorAt(base + t * stride + 12 + 12 * k); }

private:
    static Vec3 vectorAt(const unsigned char* at) {
        return {littleEndianFloat(at), littleEndianFloat(at + 4), littleEndianFloat(at + 8)};
    }
};
constexpr std::size_t facetBytes = 48;

inline void prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// Below this many triangles one thread welds about as fast as several start.
constexpr std::uint64_t trianglesPerThread = std::uint64_t{1} << 16;
constexpr unsigned maximumThreads = 8;

// A corner as a vertex: its position and its facet's normal, in the program's frame, -0 made
// the +0 it equals so that the two share a vertex.
struct CornerKey {
    float values[6];
    bool operator==(const CornerKey& o) const {
        return std::memcmp(values, o.values, sizeof values) == 0;
    }
};

std::uint32_t hashOf(const CornerKey& key) {
    std::uint32_t bits[6];
    std::memcpy(bits, key.values, sizeof bits);
    std::uint64_t h = 0x9e3779b97f4a7c15ull;
    for (const std::uint32_t b : bits) {
        h ^= b;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    return static_cast<std::uint32_t>(h);
}

// Corners welded into vertices, a vertex for each distinct position and normal, numbered in
// the order the corners first use them. The hashing is spread over threads: each owns the
// corners whose hash falls in its share and finds, for each, the first corner with the same
// key; one pass in order then numbers the vertices.
class Welder {
public:
    Welder(const Facets& facets, ImportedModel& model, LoadFailure& failure)
        : facets(facets), model(model), failure(failure) {}

    bool weld(ModelFolder& folder) {
        const std::uint64_t corners = 3 * facets.count;
        if (corners > importLimits::indices) {
            failure.set("%llu triangles; at most %llu are taken",
                        static_cast<unsigned long long>(facets.count),
                        static_cast<unsigned long long>(importLimits::indices / 3));
            return false;
        }
        const unsigned usable = usableProcessors();
        parts = static_cast<std::size_t>(
            std::min<std::uint64_t>({usable < maximumThreads ? usable : maximumThreads,
                                     facets.count / trianglesPerThread + 1}));
        std::uint64_t slots = 16;
        while (slots * parts < corners + corners / 2) slots <<= 1;
        // Normals, hashes and first corners, the threads' tables, then the vertices (every
        // corner its own at worst) and indices.
        const std::uint64_t bytes = facets.count * sizeof(Vec3) + corners * 8 +
                                    slots * parts * sizeof(Slot) +
                                    corners * (sizeof(ModelVertex) + sizeof(std::uint32_t));
        if (!folder.take(bytes, "its triangles", failure)) return false;
        tableSlots = static_cast<std::size_t>(slots);
        normals.resize(static_cast<std::size_t>(facets.count));
        hashes.resize(static_cast<std::size_t>(corners));
        first.resize(static_cast<std::size_t>(corners));
        return hashCorners() && findFirsts() && number();
    }

private:
    struct Slot {
        std::uint32_t hash;
        std::uint32_t corner;  // empty where it is past the last corner
    };

    CornerKey keyOf(std::uint64_t corner) const {
        const Vec3 p = facets.corner(corner / 3, static_cast<int>(corner % 3));
        const Vec3& n = normals[static_cast<std::size_t>(corner / 3)];
        return {{p.x + 0.0f, p.y + 0.0f, -p.z + 0.0f, n.x + 0.0f, n.y + 0.0f, n.z + 0.0f}};
    }

    bool stopped() const { return stop.load(std::memory_order_relaxed); }
    // Asked once every so many items of a part.
    bool endAsked(std::uint64_t item) {
        if (item % trianglesPerThread != 0) return stopped();
        if (endRequest::wasAsked()) stop.store(true);
        return stopped();
    }

    // Each facet's normal and its corners' hashes, in parts of the facets.
    bool hashCorners() {
        std::vector<std::uint64_t> unreadable(parts, facets.count);
        runParts(parts, [&](std::size_t part) {
            const std::uint64_t begin = facets.count * part / parts;
            const std::uint64_t end = facets.count * (part + 1) / parts;
            for (std::uint64_t t = begin; t < end; ++t) {
                if (endAsked(t - begin)) return;
                Vec3 corners[3];
                for (int k = 0; k < 3; ++k) corners[k] = facets.corner(t, k);
                if (!finiteCorners(corners)) {
                    unreadable[part] = t;
                    return;
                }
                const Vec3 n = facetNormal(facets.normal(t), corners);
                // z mirrored into the program's frame.
                normals[static_cast<std::size_t>(t)] = {n.x, n.y, -n.z};
                for (std::uint64_t c = 3 * t; c < 3 * t + 3; ++c) {
                    hashes[static_cast<std::size_t>(c)] = hashOf(keyOf(c));
                }
            }
        });
        if (endRequest::wasAsked()) {
            failure.set("%s", endRequest::reason);
            return false;
        }
        for (const std::uint64_t t : unreadable) {
            if (t == facets.count) continue;
            failure.set("triangle %llu has a corner that is not a finite number",
                        static_cast<unsigned long long>(t + 1));
            return false;
        }
        return true;
    }

    // For each corner, the first corner of the same key (itself where it is the first): each
    // part looks at the corners whose hash falls in its share, in order, through a table of
    // its own.
    bool findFirsts() {
        const std::uint64_t corners = hashes.size();
        std::vector<std::uint64_t> found(parts, 0);
        std::vector<char> roomless(parts, 0);
        runParts(parts, [&](std::size_t part) {
            std::vector<Slot> table;
            try {
                table.assign(tableSlots, Slot{0, emptySlot});
            } catch (const std::bad_alloc&) {
                roomless[part] = 1;
                stop.store(true);
                return;
            }
            const std::size_t mask = tableSlots - 1;
            std::uint64_t distinct = 0;
            // The table is far larger than a cache: the slots of the next few corners of this
            // part are fetched while the current one is looked up.
            constexpr std::size_t lookahead = 16;
            std::uint32_t queued[lookahead];
            std::size_t queuedFirst = 0, queuedCount = 0;
            std::uint64_t scanned = 0;
            const auto queueNext = [&] {
                while (scanned < corners) {
                    const std::uint64_t c = scanned++;
                    const std::uint32_t hash = hashes[static_cast<std::size_t>(c)];
                    if ((std::uint64_t{hash} * parts) >> 32 != part) continue;
                    prefetch(&table[hash & mask]);
                    queued[(queuedFirst + queuedCount++) % lookahead] =
                        static_cast<std::uint32_t>(c);
                    return;
                }
            };
            while (queuedCount < lookahead && scanned < corners) queueNext();
            for (std::uint64_t looked = 0; queuedCount > 0; ++looked) {
                if (endAsked(looked)) return;
                const std::uint32_t c = queued[queuedFirst];
                queuedFirst = (queuedFirst + 1) % lookahead;
                --queuedCount;
                queueNext();
                const std::uint32_t hash = hashes[c];
                std::size_t slot = hash & mask;
                for (;;) {
                    Slot& held = table[slot];
                    if (held.corner == emptySlot) {
                        held = {hash, c};
                        first[c] = c;
                        ++distinct;
                        break;
                    }
                    if (held.hash == hash && keyOf(held.corner) == keyOf(c)) {
                        first[c] = held.corner;
                        break;
                    }
                    slot = (slot + 1) & mask;
                }
            }
            found[part] = distinct;
        });
        if (endRequest::wasAsked()) {
            failure.set("%s", endRequest::reason);
            return false;
        }
        for (std::size_t part = 0; part < parts; ++part) {
            if (roomless[part]) {
                failure.set("no storage for its %llu triangles",
                            static_cast<unsigned long long>(facets.count));
                return false;
            }
            vertexCount += found[part];
        }
        if (vertexCount > importLimits::vertices) {
            failure.set("%llu vertices; at most %llu are taken",
                        static_cast<unsigned long long>(vertexCount),
                        static_cast<unsigned long long>(importLimits::vertices));
            return false;
        }
        hashes = {};
        return true;
    }

    // The vertices numbered in the order of their first corners, and the triangles' indices,
    // in parts of the corners: each part numbers the vertices its corners are the first of
    // from where the parts before it end, then every other corner takes its first's number.
    bool number() {
        const std::uint64_t corners = first.size();
        std::vector<std::uint64_t> firstsIn(parts, 0);
        const auto partBegin = [&](std::size_t part) { return corners / 3 * part / parts * 3; };
        const auto partEnd = [&](std::size_t part) {
            return part + 1 == parts ? corners : partBegin(part + 1);
        };
        runParts(parts, [&](std::size_t part) {
            std::uint64_t count = 0;
            for (std::uint64_t c = partBegin(part); c < partEnd(part); ++c) {
                count += first[static_cast<std::size_t>(c)] == c;
            }
            firstsIn[part] = count;
        });
        model.vertices.resize(static_cast<std::size_t>(vertexCount));
        model.indices.resize(static_cast<std::size_t>(corners));
        std::uint32_t* const numbers = model.indices.data();
        runParts(parts, [&](std::size_t part) {
            std::uint64_t next = 0;
            for (std::size_t before = 0; before < part; ++before) next += firstsIn[before];
            for (std::uint64_t c = partBegin(part); c < partEnd(part); ++c) {
                if (first[static_cast<std::size_t>(c)] != c) continue;
                const CornerKey key = keyOf(c);
                const float* v = key.values;
                model.vertices[static_cast<std::size_t>(next)] = {v[0], v[1], v[2], 0.0f,
                                                                  0.0f, v[3], v[4], v[5]};
                numbers[c] = static_cast<std::uint32_t>(next++);
            }
        });
        // Each corner's vertex, into first, which is read no more; then the triangles.
        runParts(parts, [&](std::size_t part) {
            for (std::uint64_t c = partBegin(part); c < partEnd(part); ++c) {
                std::uint32_t& f = first[static_cast<std::size_t>(c)];
                f = f == c ? numbers[c] : numbers[f];
            }
        });
        runParts(parts, [&](std::size_t part) {
            // Mirroring z turns the file's anticlockwise fronts clockwise again only with the
            // corners in reverse order.
            for (std::uint64_t c = partBegin(part); c < partEnd(part); c += 3) {
                numbers[c] = first[static_cast<std::size_t>(c)];
                numbers[c + 1] = first[static_cast<std::size_t>(c + 2)];
                numbers[c + 2] = first[static_cast<std::size_t>(c + 1)];
            }
        });
        return true;
    }

    static constexpr std::uint32_t emptySlot = 0xffffffffu;

    const Facets& facets;
    ImportedModel& model;
    LoadFailure& failure;
    std::size_t parts = 1;
    std::size_t tableSlots = 16;
    std::vector<Vec3, UninitializedAllocator<Vec3>> normals;
    IndexList hashes;
    IndexList first;
    std::uint64_t vertexCount = 0;
    std::atomic<bool> stop{false};
};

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
    const Facets facets{bytes + binaryHeaderBytes, binaryTriangleBytes, count};
    return Welder(facets, model, failure).weld(folder);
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
    // The facets laid out as the binary form has them, for the same weld.
    const std::uint64_t most = text.size() / asciiFacetBytes + 1;
    if (!folder.take(most * facetBytes, "its facets", failure)) return false;
    std::vector<unsigned char> laid;
    laid.reserve(static_cast<std::size_t>(most * facetBytes));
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
            if (triangle % trianglesPerThread == 0 && endRequest::wasAsked()) {
                failure.set("%s", endRequest::reason);
                return false;
            }
            Vec3 values[4];
            if (!expectWord(words, "normal", failure) || !readVector(words, values[0], failure) ||
                !expectWord(words, "outer", failure) || !expectWord(words, "loop", failure))
                return false;
            for (int c = 1; c < 4; ++c) {
                if (!expectWord(words, "vertex", failure) || !readVector(words, values[c], failure))
                    return false;
            }
            if (!expectWord(words, "endloop", failure) || !expectWord(words, "endfacet", failure))
                return false;
            const std::size_t at = laid.size();
            laid.resize(at + facetBytes);
            for (int v = 0; v < 4; ++v) {
                putLittleEndianFloat(&laid[at + 12 * v], values[v].x);
                putLittleEndianFloat(&laid[at + 12 * v + 4], values[v].y);
                putLittleEndianFloat(&laid[at + 12 * v + 8], values[v].z);
            }
            ++triangle;
        }
    }
    if (triangle == 0) {
        failure.set("no triangles");
        return false;
    }
    const Facets facets{laid.data(), facetBytes, triangle};
    return Welder(facets, model, failure).weld(folder);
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
    const std::size_t looked = size < textLookBytes ? size : textLookBytes;
    for (std::size_t i = 0; i < looked; ++i) {
        const unsigned char c = bytes[i];
        // A solid's name may be UTF-8; a binary header or facet holds control bytes (a zero
        // in nearly every float of a CAD model's normals).
        const bool text = (c >= 0x20 && c != 0x7f) || c == '\t' || c == '\r' || c == '\n';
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
    return readWholeThenParse(&parseStl, path, read, failure);
}
