// Models into the program's mesh text: every triangle of the imported model, one vertex a
// corner, in the program's frame.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "import/ModelImport.h"
#include "import/own/ModelFile.h"

// The mesh file the program reads, laid out as Torvex/data/cube.txt is; each value in the
// shortest form that reads back to the same float.
std::string meshText(const std::vector<ModelVertex>& vertices);

// Why the program would refuse a mesh of count vertices; empty when it would not.
std::string vertexCountProblem(std::size_t count);

struct ModelChoices {
    // Up as --up names it; unset, the file's own (glTF +y, FBX its own axis, every other
    // format +y).
    ImportOptions import;
    bool keepScale = false;
};

// The imported model's triangles as the mesh text's list: each index becomes its own row,
// since the text shares no vertex between corners. The model's nodes are already drawn out
// (bakeNodes, import/ModelTree.h): its vertices are where they are drawn.
std::vector<ModelVertex> cornerVertices(const ImportedModel& model);

// Reads the model at path through the import module (which turns it upright and makes the
// normals it lacks with a 60 degree crease), each node's mesh placed by the node, into text. Unless
// keepScale, the model is moved so that the centre of its bounding box is the origin and scaled so
// that its largest extent is
// 2. firstTexture receives the picture of the first part that has one (left empty when none
// has). On failure text is untouched and reason says why.
bool convertModel(const std::string& path, const ModelChoices& choices, std::string& text,
                  ModelImage& firstTexture, std::string& reason);
