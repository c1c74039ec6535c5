// The mesh file reader: a vertex count, then eight numbers per vertex, in text.
#pragma once

#include <memory>
#include <string_view>

struct ModelVertex {
    float x, y, z;
    float tu, tv;
    float nx, ny, nz;
};
// The GL vertex layout takes the stride and offsets from this exact packing.
static_assert(sizeof(ModelVertex) == 32, "ModelVertex must be eight packed floats");

struct ModelData {
    int vertexCount = 0;
    std::unique_ptr<ModelVertex[]> vertices;
};

// Reads the file's bytes as stored on disk, in this form (either line ending):
//
//     Vertex Count: 3
//
//     Data:
//
//     x y z tu tv nx ny nz      (one vertex a line)
//
// Text coordinates are kept as written. On failure model is left empty; a count of 0
// succeeds with no vertices.
bool parseModelText(std::string_view fileBytes, ModelData& model);

// Reads the whole file and parses it; a file that cannot be opened or read fails.
bool loadModelFile(const char* path, ModelData& model);
