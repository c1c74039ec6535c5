// Writes the benchmarks' meshes and textures, streaming, so even the largest never sits
// whole in memory.
#include "tools/BenchDataGenerator.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/BlockWriter.h"

#include "tools/MeshWriter.h"

namespace benchData {

namespace {

constexpr double pi = 3.141592653589793;

struct Point {
    double x, y, z;
    double tu, tv;
};

// A sphere cut into rings (pole to pole) and segments (around), twice as many segments as
// rings so the quads are roughly square. Every quad is two triangles, six vertices, wound
// clockwise seen from outside as the program's front faces are.
class Sphere {
public:
    explicit Sphere(int vertexCount) {
        const double quads = std::ceil(vertexCount / 6.0);
        rings = static_cast<int>(std::ceil(std::sqrt(quads / 2.0)));
        if (rings < 1) rings = 1;
        segments = 2 * rings;
    }

    // The vertex at position `index` of the triangle list. A count that is not a whole
    // number of quads simply ends inside the last one.
    Point vertex(long long index) const {
        static constexpr int ringStep[6] = {0, 0, 1, 1, 0, 1};
        static constexpr int segmentStep[6] = {0, 1, 0, 0, 1, 1};
        const long long quad = index / 6;
        const int corner = static_cast<int>(index % 6);
        const int ring = static_cast<int>(quad / segments) + ringStep[corner];
        const int segment = static_cast<int>(quad % segments) + segmentStep[corner];
        return at(ring, segment);
    }

private:
    Point at(int ring, int segment) const {
        const double tu = static_cast<double>(segment) / segments;
        const double tv = static_cast<double>(ring) / rings;  // 0 at the top of the picture
        const double theta = pi * tv;                         // from the north pole
        const double phi = 2.0 * pi * tu;
        return {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi),
                tu, tv};
    }

    int rings = 1;
    int segments = 2;
};

// Six decimals in fixed notation, as printf's "%f" writes them.
char* writeFixed(char* first, char* last, double value) {
    return std::to_chars(first, last, value, std::chars_format::fixed, 6).ptr;
}

constexpr std::size_t tgaHeaderSize = 18;
constexpr unsigned char tgaUncompressedTrueColour = 2;
constexpr unsigned char tgaBitsPerPixel = 32;
constexpr unsigned char tgaEightAlphaBitsBottomUp = 0x08;
constexpr int checkerSide = 64;

}  // namespace

std::string meshFileName(const MeshSize& size) {
    return std::string("mesh-") + size.name + ".txt";
}

std::string textureFileName(const TextureSize& size) {
    return std::string("texture-") + size.name + ".tga";
}

bool writeMeshFile(const char* path, int vertexCount) {
    BlockWriter out(path);
    out.append(meshWriter::heading(static_cast<std::size_t>(vertexCount)));
    const Sphere sphere(vertexCount);
    for (long long i = 0; i < vertexCount; ++i) {
        const Point p = sphere.vertex(i);
        // On a unit sphere the normal is the position itself.
        const double values[meshWriter::valuesPerRow] = {p.x, p.y, p.z, p.tu, p.tv, p.x, p.y, p.z};
        meshWriter::appendRow(out, values, writeFixed);
    }
    return out.finish();
}

bool writeTextureFile(const char* path, int side) {
    BlockWriter out(path);
    unsigned char header[tgaHeaderSize] = {};
    header[2] = tgaUncompressedTrueColour;
    header[12] = static_cast<unsigned char>(side & 0xFF);
    header[13] = static_cast<unsigned char>(side >> 8);
    header[14] = header[12];
    header[15] = header[13];
    header[16] = tgaBitsPerPixel;
    header[17] = tgaEightAlphaBitsBottomUp;
    out.append(reinterpret_cast<const char*>(header), sizeof header);

    std::vector<char> row(static_cast<std::size_t>(side) * 4);
    const int last = side > 1 ? side - 1 : 1;
    for (int y = 0; y < side; ++y) {  // the bottom row first
        for (int x = 0; x < side; ++x) {
            const bool dark = ((x / checkerSide) + (y / checkerSide)) % 2 != 0;
            const int shade = dark ? 2 : 1;
            char* pixel = &row[static_cast<std::size_t>(x) * 4];
            pixel[0] = static_cast<char>(160 / shade);             // blue
            pixel[1] = static_cast<char>(y * 255 / last / shade);  // green
            pixel[2] = static_cast<char>(x * 255 / last / shade);  // red
            pixel[3] = static_cast<char>(255);                     // alpha
        }
        out.append(row.data(), row.size());
    }
    return out.finish();
}

bool writeAll(const std::string& directory) {
    for (const MeshSize& size : meshSizes) {
        const std::string path = directory + "/" + meshFileName(size);
        if (!writeMeshFile(path.c_str(), size.vertexCount)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return false;
        }
    }
    for (const TextureSize& size : textureSizes) {
        const std::string path = directory + "/" + textureFileName(size);
        if (!writeTextureFile(path.c_str(), size.side)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace benchData
