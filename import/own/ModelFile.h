// The mesh file reader: a vertex count, then eight numbers per vertex, in text.
#pragma once

#include <memory>
#include <string_view>

#include "import/ImportedModel.h"

class LoadFailure;

struct ModelData {
    int vertexCount = 0;
    VertexList vertices;
};

// Counts of this or more are refused: the vertex storage's byte size must fit in 32 bits,
// and 2^27 vertices of 32 bytes do not.
inline constexpr long long vertexCountLimit = 134217728;

// Reads the file's bytes as stored on disk, in this form (either line ending):
//
//     Vertex Count: 3
//
//     Data:
//
//     x y z tu tv nx ny nz      (one vertex a line)
//
// Text coordinates are kept as written. On failure model is left empty and failure (when
// given) says why, naming the line; a count of 0 succeeds with no vertices.
//
// threads: 0 lets the text's size decide (a large mesh is parsed on several threads, a
// small one on this thread alone); n > 0 splits the values into up to n parts, each on a
// thread of its own. The result is the same bit for bit whatever the number.
bool parseModelText(std::string_view fileBytes, ModelData& model, LoadFailure* failure = nullptr,
                    unsigned threads = 0);

// How loadModelFile reads a mesh.
struct ModelReading {
    // As parseModelText's threads.
    unsigned threads = 0;
    // The file counts v from the picture's top row; true stores 1 - v for each, as GL
    // counts it from the bottom row, while the values are read.
    bool vFromBottom = false;
};

// Reads the file (a regular file only) and parses it as parseModelText does: the heading
// from the first bytes read, so a file that does not start as a mesh is refused before the
// rest is read; then the values in parts read and parsed at once, each part's text
// released once parsed, so at most a few parts of the text are held beside the vertices.
// A file that cannot be opened, read or closed fails.
bool loadModelFile(const char* path, ModelData& model, LoadFailure* failure = nullptr,
                   const ModelReading& reading = {});
