// The benchmarks' large data files: meshes and textures at the sizes a user's models and
// pictures reach, generated at run time (never committed) and the same on every machine.
#pragma once

#include <string>

namespace benchData {

struct MeshSize {
    const char* name;  // in file and benchmark names
    int vertexCount;
};

struct TextureSize {
    const char* name;
    int side;  // square: side x side pixels
};

// From our own cube's size up to a mesh that takes seconds to read with a slow reader.
inline constexpr MeshSize meshSizes[] = {
    {"36", 36},
    {"100k", 100000},
    {"1m", 1000000},
    {"4m", 4000000},
};

// 8192 is the largest side a 2D texture is guaranteed to take in common drivers.
inline constexpr TextureSize textureSizes[] = {
    {"256", 256},
    {"1024", 1024},
    {"4096", 4096},
    {"8192", 8192},
};

// The file names inside the data directory: "mesh-1m.txt", "texture-8192.tga".
std::string meshFileName(const MeshSize& size);
std::string textureFileName(const TextureSize& size);

// A sphere of radius 1 tessellated into triangles, vertex after vertex in the mesh format
// ("Vertex Count: N", "Data:", then x y z tu tv nx ny nz a line), written the way exporters
// write it: fixed notation, six decimals, a minus sign where negative, LF line ends. About 76
// bytes a vertex. False when the file cannot be written.
bool writeMeshFile(const char* path, int vertexCount);

// A 32-bit uncompressed true-colour TGA, rows stored bottom-up: a smooth gradient under a
// checkerboard, so every row differs from the next. False when the file cannot be written.
bool writeTextureFile(const char* path, int side);

// Every mesh and texture above into directory (which must exist); stops at the first file
// that cannot be written, saying which on stderr.
bool writeAll(const std::string& directory);

}  // namespace benchData
