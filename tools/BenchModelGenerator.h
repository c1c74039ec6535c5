// The benchmarks' model files: one smooth sphere at the sizes users' models reach, as an
// exporter writes it to OBJ and to GLB (a vertex shared by its triangles stored once), and
// the same triangles in the mesh text (one vertex a corner). Written at run time, never
// committed, the same on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace benchModels {

struct ModelSize {
    const char* name;  // in file and benchmark names
    int rings;         // bands from pole to pole; twice as many segments around
    // Written in every form; a larger size only as OBJ and GLB, its mesh text near a
    // gigabyte and its compressed forms slow to encode.
    bool everyForm = true;
};

// 4 x rings x (rings - 1) triangles: 100,488, 998,000 and 3,996,000.
inline constexpr ModelSize modelSizes[] = {
    {"100k", 159},
    {"1m", 500},
    {"4m", 1000, false},
};

// Written only when asked (torvex_make_bench_models --large), as OBJ and GLB (1.1 GB and
// 280 MB): 4 x 1581 x 1580 = 9,991,920 triangles.
inline constexpr ModelSize largeSize = {"10m", 1581, false};

// A scan's size, written only as a binary STL (150 MB): 4 x 867 x 866 = 3,003,288 triangles.
inline constexpr ModelSize scanSize = {"3m", 867};

long long triangleCount(const ModelSize& size);
// Distinct vertices (position, normal and texture coordinates together) of the indexed forms.
long long vertexCount(const ModelSize& size);

// "sphere-1m.glb" inside the data directory; form is the extension: obj, glb or txt.
std::string modelFileName(const ModelSize& size, const char* form);

// A sphere of radius 1 centred on the origin, +y up, texture coordinates running once
// around and from pole to pole, one triangle fan at each pole and no triangle of zero area.
// OBJ: v, vt and vn lists with six decimals, then faces of v/vt/vn indices, counter-clockwise
// seen from outside. GLB: one buffer of positions, normals, texture coordinates and 32-bit
// indices, one material. Mesh text: the same triangles in the program's own convention, a
// row a corner. False when the file cannot be written.
bool writeObjFile(const char* path, const ModelSize& size);
bool writeGlbFile(const char* path, const ModelSize& size);
// The same GLB whose primitive names no normals, so that the import makes them (form
// "nonormals.glb").
bool writeGlbFileWithoutNormals(const char* path, const ModelSize& size);
// Binary STL: each triangle with its facet normal, anticlockwise seen from outside, a corner
// shared by six triangles written six times (form "stl").
bool writeStlFile(const char* path, const ModelSize& size);
bool writeMeshTextFile(const char* path, const ModelSize& size);
// The mesh text of a sphere as large on screen, seen as written from ten units back, as the
// others are when a viewer frames them (form "fitted.txt"): what the written shader pair
// shades, pixel for pixel, against the viewer's own shading of the GLB.
bool writeFittedMeshTextFile(const char* path, const ModelSize& size);

// The sphere's vertices and triangles as the GLB holds them: each attribute's floats, 32-bit
// indices, and the positions' bounds. What the compressed forms encode
// (tools/CompressedBenchModels.h).
struct SphereBuffers {
    std::vector<float> positions, normals, texcoords;
    std::vector<std::uint32_t> indices;
    float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
};
SphereBuffers sphereBuffers(const ModelSize& size);

// A GLB of this JSON and binary chunk (each padded to 4 bytes), written to path.
bool writeGlbContainer(const char* path, std::string json, const std::vector<char>& binary);

// Every size in every form into directory (which must exist); stops at the first file that
// cannot be written, saying which on stderr.
bool writeAllModels(const std::string& directory);
// The large size's OBJ and GLB, likewise.
bool writeLargeModels(const std::string& directory);

}  // namespace benchModels
