// Writes the benchmarks' sphere as OBJ, GLB and mesh text. The text forms are streamed; the
// GLB's buffer (about 28 bytes a triangle) is built whole, since its JSON must state the
// buffer's bounds before the buffer itself.
#include "tools/BenchModelGenerator.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/BlockWriter.h"

#include "tools/MeshWriter.h"

namespace benchModels {

namespace {

constexpr double pi = 3.141592653589793;

// A point of the sphere's grid: ring 0 is the north pole, ring `rings` the south pole.
struct GridPoint {
    int ring;
    int segment;
};

struct Vertex {
    double x, y, z;  // right-handed, +y up; on a unit sphere also the normal
    double u, v;     // v from the picture's bottom row, as OBJ counts it
};

// The sphere cut into rings and segments, its vertices numbered as an exporter numbers them:
// positions (and normals) once each, the seam's two texture coordinates apart, each pole one
// position with a texture coordinate for every segment's triangle.
class Sphere {
public:
    explicit Sphere(const ModelSize& size) : rings(size.rings), segments(2 * size.rings) {}

    int ringCount() const { return rings; }
    int segmentCount() const { return segments; }

    long long positionCount() const { return 2 + static_cast<long long>(rings - 1) * segments; }
    long long vertexCount() const {
        return 2LL * segments + static_cast<long long>(rings - 1) * (segments + 1);
    }
    long long triangleCount() const { return 2LL * segments * (rings - 1); }

    // The position the point stands on, numbered from 0.
    long long positionIndex(GridPoint p) const {
        if (p.ring == 0) return 0;
        if (p.ring == rings) return positionCount() - 1;
        return 1 + static_cast<long long>(p.ring - 1) * segments + p.segment % segments;
    }
    // The vertex (position with texture coordinates), numbered from 0: the north pole's
    // segments, the rings between, the south pole's segments.
    long long vertexIndex(GridPoint p) const {
        if (p.ring == 0) return p.segment;
        // Past the north pole's segments and the whole rings above this one.
        return segments + static_cast<long long>(p.ring - 1) * (segments + 1) + p.segment;
    }

    // The point of each position in positionIndex order, and of each vertex in vertexIndex
    // order.
    template <typename Visit>
    void forEachPosition(Visit visit) const {
        visit(GridPoint{0, 0});
        for (int ring = 1; ring < rings; ++ring) {
            for (int segment = 0; segment < segments; ++segment) visit(GridPoint{ring, segment});
        }
        visit(GridPoint{rings, 0});
    }
    template <typename Visit>
    void forEachVertex(Visit visit) const {
        for (int segment = 0; segment < segments; ++segment) visit(GridPoint{0, segment});
        for (int ring = 1; ring < rings; ++ring) {
            for (int segment = 0; segment <= segments; ++segment) visit(GridPoint{ring, segment});
        }
        for (int segment = 0; segment < segments; ++segment) visit(GridPoint{rings, segment});
    }

    // Each triangle's corners, anticlockwise seen from outside: a fan at each pole, two
    // triangles a quad between.
    template <typename Visit>
    void forEachTriangle(Visit visit) const {
        for (int ring = 0; ring < rings; ++ring) {
            for (int segment = 0; segment < segments; ++segment) {
                const GridPoint a{ring, segment}, b{ring, segment + 1};
                const GridPoint c{ring + 1, segment}, d{ring + 1, segment + 1};
                if (ring == 0) {
                    visit(a, c, d);
                } else if (ring == rings - 1) {
                    visit(a, c, b);
                } else {
                    visit(a, c, d);
                    visit(a, d, b);
                }
            }
        }
    }

    Vertex vertex(GridPoint p) const {
        // A pole's texture coordinate sits mid-segment, under its one triangle there.
        const bool pole = p.ring == 0 || p.ring == rings;
        const double u = (p.segment + (pole ? 0.5 : 0.0)) / segments;
        const double along = static_cast<double>(p.ring) / rings;  // 0 at the north pole
        const double theta = pi * along;
        const double phi = 2.0 * pi * static_cast<double>(p.segment) / segments;
        // z runs against phi so that the corners above turn anticlockwise from outside.
        const double x = pole ? 0.0 : std::sin(theta) * std::cos(phi);
        const double z = pole ? 0.0 : -std::sin(theta) * std::sin(phi);
        return {x, std::cos(theta), z, u, 1.0 - along};
    }

private:
    int rings;
    int segments;
};

// Six decimals in fixed notation, as exporters write their numbers.
char* writeFixed(char* first, char* last, double value) {
    return std::to_chars(first, last, value, std::chars_format::fixed, 6).ptr;
}

void appendNumbers(BlockWriter& out, const char* tag, std::initializer_list<double> values) {
    out.append(tag, std::strlen(tag));
    char number[32];
    for (double value : values) {
        out.append(" ", 1);
        const char* end = writeFixed(number, number + sizeof number, value);
        out.append(number, static_cast<std::size_t>(end - number));
    }
    out.append("\n", 1);
}

void appendIndex(BlockWriter& out, long long index) {
    char number[24];
    const char* end = std::to_chars(number, number + sizeof number, index).ptr;
    out.append(number, static_cast<std::size_t>(end - number));
}

// GLB: a 12-byte header, then chunks of a length, a type and 4-byte aligned contents.
constexpr std::uint32_t glbMagic = 0x46546C67;  // "glTF"
constexpr std::uint32_t glbVersion = 2;
constexpr std::uint32_t glbJsonChunk = 0x4E4F534A;  // "JSON"
constexpr std::uint32_t glbBinChunk = 0x004E4942;   // "BIN\0"
constexpr int glFloat = 5126;
constexpr int glUnsignedInt = 5125;
constexpr int glArrayBuffer = 34962;
constexpr int glElementArrayBuffer = 34963;

void appendWord(std::vector<char>& bytes, std::uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(word >> shift));
}

template <typename T>
void appendValue(std::vector<char>& bytes, T value) {
    char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    bytes.insert(bytes.end(), raw, raw + sizeof value);
}

std::string glbJson(long long vertices, long long indices, const float (&low)[3],
                    const float (&high)[3], bool withNormals) {
    const long long positionBytes = vertices * 12, normalBytes = vertices * 12;
    const long long texcoordBytes = vertices * 8, indexBytes = indices * 4;
    char text[2048];
    std::snprintf(
        text, sizeof text,
        R"({"asset":{"version":"2.0","generator":"torvex_make_bench_models"},)"
        R"("scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0,"name":"sphere"}],)"
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1,"TEXCOORD_0":2},)"
        R"("indices":3,"material":0}]}],)"
        R"("materials":[{"pbrMetallicRoughness":{"baseColorFactor":[0.8,0.8,0.8,1],)"
        R"("metallicFactor":0}}],)"
        R"("buffers":[{"byteLength":%lld}],)"
        R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":%lld,"target":%d},)"
        R"({"buffer":0,"byteOffset":%lld,"byteLength":%lld,"target":%d},)"
        R"({"buffer":0,"byteOffset":%lld,"byteLength":%lld,"target":%d},)"
        R"({"buffer":0,"byteOffset":%lld,"byteLength":%lld,"target":%d}],)"
        R"("accessors":[{"bufferView":0,"componentType":%d,"count":%lld,"type":"VEC3",)"
        R"("min":[%.9g,%.9g,%.9g],"max":[%.9g,%.9g,%.9g]},)"
        R"({"bufferView":1,"componentType":%d,"count":%lld,"type":"VEC3"},)"
        R"({"bufferView":2,"componentType":%d,"count":%lld,"type":"VEC2"},)"
        R"({"bufferView":3,"componentType":%d,"count":%lld,"type":"SCALAR"}]})",
        positionBytes + normalBytes + texcoordBytes + indexBytes, positionBytes, glArrayBuffer,
        positionBytes, normalBytes, glArrayBuffer, positionBytes + normalBytes, texcoordBytes,
        glArrayBuffer, positionBytes + normalBytes + texcoordBytes, indexBytes,
        glElementArrayBuffer, glFloat, vertices, double(low[0]), double(low[1]), double(low[2]),
        double(high[0]), double(high[1]), double(high[2]), glFloat, vertices, glFloat, vertices,
        glUnsignedInt, indices);
    std::string json = text;
    // Without normals the buffer keeps its layout, the normals' accessor named by nothing.
    if (!withNormals) json.erase(json.find(R"("NORMAL":1,)"), std::strlen(R"("NORMAL":1,)"));
    return json;
}

}  // namespace

long long triangleCount(const ModelSize& size) {
    return Sphere(size).triangleCount();
}

long long vertexCount(const ModelSize& size) {
    return Sphere(size).vertexCount();
}

std::string modelFileName(const ModelSize& size, const char* form) {
    return std::string("sphere-") + size.name + "." + form;
}

bool writeObjFile(const char* path, const ModelSize& size) {
    const Sphere sphere(size);
    BlockWriter out(path);
    out.append("# torvex_make_bench_models\no sphere\n");
    sphere.forEachPosition([&](GridPoint p) {
        const Vertex v = sphere.vertex(p);
        appendNumbers(out, "v", {v.x, v.y, v.z});
    });
    sphere.forEachVertex([&](GridPoint p) {
        const Vertex v = sphere.vertex(p);
        appendNumbers(out, "vt", {v.u, v.v});
    });
    sphere.forEachPosition([&](GridPoint p) {
        const Vertex v = sphere.vertex(p);
        appendNumbers(out, "vn", {v.x, v.y, v.z});
    });
    out.append("s 1\n");
    sphere.forEachTriangle([&](GridPoint a, GridPoint b, GridPoint c) {
        out.append("f", 1);
        for (GridPoint corner : {a, b, c}) {
            // OBJ numbers from 1; a corner is position/texture coordinate/normal.
            const long long position = sphere.positionIndex(corner) + 1;
            out.append(" ", 1);
            appendIndex(out, position);
            out.append("/", 1);
            appendIndex(out, sphere.vertexIndex(corner) + 1);
            out.append("/", 1);
            appendIndex(out, position);
        }
        out.append("\n", 1);
    });
    return out.finish();
}

SphereBuffers sphereBuffers(const ModelSize& size) {
    const Sphere sphere(size);
    SphereBuffers out;
    out.positions.reserve(static_cast<std::size_t>(sphere.vertexCount()) * 3);
    out.texcoords.reserve(static_cast<std::size_t>(sphere.vertexCount()) * 2);
    out.indices.reserve(static_cast<std::size_t>(sphere.triangleCount()) * 3);
    sphere.forEachVertex([&](GridPoint p) {
        const Vertex v = sphere.vertex(p);
        const float position[3] = {float(v.x), float(v.y), float(v.z)};
        for (int k = 0; k < 3; ++k) {
            out.positions.push_back(position[k]);
            out.low[k] = std::fmin(out.low[k], position[k]);
            out.high[k] = std::fmax(out.high[k], position[k]);
        }
        // glTF counts v from the picture's top row.
        out.texcoords.push_back(float(v.u));
        out.texcoords.push_back(float(1.0 - v.v));
    });
    out.normals = out.positions;
    sphere.forEachTriangle([&](GridPoint a, GridPoint b, GridPoint c) {
        for (GridPoint corner : {a, b, c})
            out.indices.push_back(static_cast<std::uint32_t>(sphere.vertexIndex(corner)));
    });
    return out;
}

bool writeGlbContainer(const char* path, std::string json, const std::vector<char>& binary) {
    json.append((4 - json.size() % 4) % 4, ' ');
    const std::size_t binBytes = (binary.size() + 3) / 4 * 4;
    std::vector<char> bytes;
    bytes.reserve(12 + 8 + json.size() + 8 + binBytes);
    appendWord(bytes, glbMagic);
    appendWord(bytes, glbVersion);
    appendWord(bytes, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + binBytes));
    appendWord(bytes, static_cast<std::uint32_t>(json.size()));
    appendWord(bytes, glbJsonChunk);
    bytes.insert(bytes.end(), json.begin(), json.end());
    appendWord(bytes, static_cast<std::uint32_t>(binBytes));
    appendWord(bytes, glbBinChunk);
    bytes.insert(bytes.end(), binary.begin(), binary.end());
    bytes.resize(bytes.size() + (binBytes - binary.size()), 0);

    BlockWriter out(path);
    out.append(bytes.data(), bytes.size());
    return out.finish();
}

bool writeStlFile(const char* path, const ModelSize& size) {
    const Sphere sphere(size);
    const long long triangles = sphere.triangleCount();
    std::vector<char> bytes;
    bytes.reserve(84 + static_cast<std::size_t>(triangles) * 50);
    const char header[80] = "binary STL of a sphere, written by torvex_make_bench_models";
    bytes.insert(bytes.end(), header, header + 80);
    appendWord(bytes, static_cast<std::uint32_t>(triangles));
    sphere.forEachTriangle([&](GridPoint a, GridPoint b, GridPoint c) {
        const Vertex corners[3] = {sphere.vertex(a), sphere.vertex(b), sphere.vertex(c)};
        // The facet's own normal, as a CAD exporter writes it.
        const double u[3] = {corners[1].x - corners[0].x, corners[1].y - corners[0].y,
                             corners[1].z - corners[0].z};
        const double w[3] = {corners[2].x - corners[0].x, corners[2].y - corners[0].y,
                             corners[2].z - corners[0].z};
        double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                       u[0] * w[1] - u[1] * w[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (double& value : n) value /= length;
        for (const double value : n) appendValue(bytes, static_cast<float>(value));
        for (const Vertex& v : corners) {
            for (const double value : {v.x, v.y, v.z})
                appendValue(bytes, static_cast<float>(value));
        }
        appendValue(bytes, std::uint16_t{0});
    });
    BlockWriter out(path);
    out.append(bytes.data(), bytes.size());
    return out.finish();
}

namespace {

bool writeSphereGlb(const char* path, const ModelSize& size, bool withNormals) {
    const SphereBuffers sphere = sphereBuffers(size);
    const long long vertices = static_cast<long long>(sphere.positions.size() / 3);
    std::vector<char> binary;
    binary.reserve((sphere.positions.size() + sphere.normals.size() + sphere.texcoords.size() +
                    sphere.indices.size()) *
                   4);
    for (const std::vector<float>* attribute :
         {&sphere.positions, &sphere.normals, &sphere.texcoords}) {
        for (float value : *attribute) appendValue(binary, value);
    }
    for (std::uint32_t index : sphere.indices) appendValue(binary, index);
    return writeGlbContainer(path,
                             glbJson(vertices, static_cast<long long>(sphere.indices.size()),
                                     sphere.low, sphere.high, withNormals),
                             binary);
}

}  // namespace

bool writeGlbFile(const char* path, const ModelSize& size) {
    return writeSphereGlb(path, size, true);
}

bool writeGlbFileWithoutNormals(const char* path, const ModelSize& size) {
    return writeSphereGlb(path, size, false);
}

namespace {

bool writeScaledMeshText(const char* path, const ModelSize& size, double radius) {
    const Sphere sphere(size);
    BlockWriter out(path);
    out.append(meshWriter::heading(static_cast<std::size_t>(3 * sphere.triangleCount())));
    sphere.forEachTriangle([&](GridPoint a, GridPoint b, GridPoint c) {
        // The program's own convention: z away from the viewer (so the corners run the other
        // way to stay fronts), v from the picture's top.
        for (GridPoint corner : {a, c, b}) {
            const Vertex v = sphere.vertex(corner);
            const double row[meshWriter::valuesPerRow] = {
                radius * v.x, radius * v.y, -radius * v.z, v.u, 1.0 - v.v, v.x, v.y, -v.z};
            meshWriter::appendRow(out, row, writeFixed);
        }
    });
    return out.finish();
}

}  // namespace

bool writeMeshTextFile(const char* path, const ModelSize& size) {
    return writeScaledMeshText(path, size, 1.0);
}

bool writeFittedMeshTextFile(const char* path, const ModelSize& size) {
    // A viewer frames a sphere so that its outline spans 0.8 of the half height's tangent
    // under a field of view of pi / 4; from ten units its radius is ten times the sine of
    // that angle.
    const double tangent = 0.8 * std::tan(pi / 8.0);
    return writeScaledMeshText(path, size, 10.0 * tangent / std::sqrt(1.0 + tangent * tangent));
}

bool writeAllModels(const std::string& directory) {
    using Writer = bool (*)(const char*, const ModelSize&);
    const struct {
        const char* form;
        Writer write;
        bool everySize;
    } writers[] = {{"obj", writeObjFile, true},
                   {"glb", writeGlbFile, true},
                   {"nonormals.glb", writeGlbFileWithoutNormals, true},
                   {"txt", writeMeshTextFile, false},
                   {"fitted.txt", writeFittedMeshTextFile, false}};
    for (const ModelSize& size : modelSizes) {
        for (const auto& writer : writers) {
            if (!size.everyForm && !writer.everySize) continue;
            const std::string path = directory + "/" + modelFileName(size, writer.form);
            if (!writer.write(path.c_str(), size)) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return false;
            }
        }
    }
    return true;
}

bool writeLargeModels(const std::string& directory) {
    using Writer = bool (*)(const char*, const ModelSize&);
    const struct {
        const char* form;
        Writer write;
    } writers[] = {{"obj", writeObjFile}, {"glb", writeGlbFile}};
    for (const auto& writer : writers) {
        const std::string path = directory + "/" + modelFileName(largeSize, writer.form);
        if (!writer.write(path.c_str(), largeSize)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace benchModels
