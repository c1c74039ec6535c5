// Models into the program's mesh text: every triangle of the scene, placed, in the program's frame.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "import/ModelImport.h"
#include "scene/ModelFile.h"

// The mesh file the program reads, laid out as Torvex/data/cube.txt is; each value in the
// shortest form that reads back to the same float.
std::string meshText(const std::vector<ModelVertex>& vertices);

// Why the program would refuse a mesh of count vertices; empty when it would not.
std::string vertexCountProblem(std::size_t count);

struct ModelChoices {
    bool keepScale = false;
    // Which of the file's axes is up, as --up names it; unset: the file's own (FBX says
    // it, every other format is taken as +y).
    bool upGiven = false;
    UpAxis up = UpAxis::plusY;
};

// The model's first texture, as the converter writes it beside its output.
struct FirstTexture {
    // A picture file inside the model's folder (resolved), or, when empty, one held inside
    // the model as encoded bytes; both empty when the model has no texture.
    std::string path;
    std::string encoded;
    std::string name;  // as the model names it, for a message
};

// Reads the model at path with Assimp into text, turned so that its up is +y. Unless
// keepScale, the model is moved so that the centre of its bounding box is the origin and
// scaled so that its largest extent is 2. On failure text is untouched and reason says why.
bool convertModel(const std::string& path, const ModelChoices& choices, std::string& text,
                  FirstTexture& texture, std::string& reason);
