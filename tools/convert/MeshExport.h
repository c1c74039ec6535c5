// Models into the program's mesh text: every triangle of the imported model, one vertex a
// corner, in the program's frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "import/ModelImport.h"
#include "import/own/ModelFile.h"

class FileSink;

// A model ready to be written as the mesh text: each index a row, the vertex it names
// already where the row puts it. The text shares no vertex between corners, so it takes
// a row a corner; the rows are made as they are written, never held all at once.
struct PlacedMesh {
    VertexList vertices;
    IndexList indices;
};

// The mesh file the program reads, laid out as Torvex/data/cube.txt is; each value in the
// shortest form that reads back to the same float.
std::string meshText(const std::vector<ModelVertex>& vertices);

// The same text for the mesh's corners, in the order of its indices, appended to out.
void writeMeshText(const PlacedMesh& mesh, FileSink& out);

// Why the program would refuse a mesh of count vertices; empty when it would not.
std::string vertexCountProblem(std::size_t count);

struct ModelChoices {
    // Up as --up names it; unset, the file's own (glTF +y, FBX its own axis, every other
    // format +y).
    ImportOptions import;
    bool keepScale = false;
};

// Reads the model at path through the import module (which turns it upright and makes the
// normals it lacks with a 60 degree crease), each node's mesh placed by the node. Unless
// keepScale, the model is moved so that the centre of its bounding box is the origin and
// scaled so that its largest extent is 2. firstTexture receives the picture of the first
// part that has one (left empty when none has). On failure mesh is untouched and reason
// says why.
bool convertModel(const std::string& path, const ModelChoices& choices, PlacedMesh& mesh,
                  ModelImage& firstTexture, std::string& reason);
