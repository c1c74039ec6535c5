// One model as the program draws it, whatever file it came from. Vertices are in
// the program's own convention: left-handed (x right, y up, z away from the
// viewer), a triangle's front is the side from which its corners run clockwise,
// and texture coordinates count v from the picture's top row, as the mesh text
// does. A vertex shared by several triangles is stored once.
#pragma once

#include <cstdint>
#include <vector>

#include "import/ModelVertex.h"

// A decoded picture: 8 bits a channel, red, green, blue, alpha, top row first.
struct ModelImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;  // width * height * 4 bytes
};

// A run of triangles drawn with one material.
struct ModelPart {
    std::uint32_t firstIndex = 0;  // into ImportedModel::indices
    std::uint32_t indexCount = 0;  // three a triangle
    // Linear RGBA; the texture's colour is multiplied by it.
    float baseColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Into ImportedModel::images; -1 when the part has no texture or its vertices have no
    // texture coordinates: it is then drawn in its base colour alone.
    int image = -1;
    // Drawn from both sides (glTF doubleSided); otherwise back faces are culled.
    bool doubleSided = false;
};

struct ImportedModel {
    std::vector<ModelVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<ModelPart> parts;
    std::vector<ModelImage> images;
};
