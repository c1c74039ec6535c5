// Models into the program's mesh text: every triangle of the scene, placed, in the program's frame.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "scene/ModelFile.h"

// The mesh file the program reads, laid out as Torvex/data/cube.txt is; each value in the
// shortest form that reads back to the same float.
std::string meshText(const std::vector<ModelVertex>& vertices);

// Why the program would refuse a mesh of count vertices; empty when it would not.
std::string vertexCountProblem(std::size_t count);

// Reads the model at path with Assimp into text. Unless keepScale, the model is moved so that
// the centre of its bounding box is the origin and scaled so that its largest extent is 2.
// On failure text is untouched and reason says why.
bool convertModel(const std::string& path, bool keepScale, std::string& text, std::string& reason);
