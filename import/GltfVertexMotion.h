// A glTF primitive's joints and weights (JOINTS_n, WEIGHTS_n) and morph targets, read for each
// vertex the reader makes of it into the model's skinWeights, morphOf and morphDeltas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "import/GltfAccessors.h"
#include "import/ImportedModel.h"

namespace tinygltf {
struct Primitive;
}  // namespace tinygltf

// What a vertex of no joints carries in a model that has some: its first joint whole.
inline constexpr ModelVertexSkin unweightedVertex = {{0, 0, 0, 0}, {1.0f, 0.0f, 0.0f, 0.0f}};

class VertexMotion {
public:
    // Reads the primitive's joints and weights and its targets (targetCount of them, as its
    // mesh has), checked against its positionCount elements, and makes the model's lists for
    // the vertices it has already where this primitive is the first to need them. newVertices
    // is at most how many vertices the primitive makes, for what they take of the allowance.
    bool prepare(const tinygltf::Model& gltf, const BufferBytes& buffers,
                 const tinygltf::Primitive& primitive, std::size_t targetCount,
                 std::size_t positionCount, std::size_t newVertices, ModelFolder& folder,
                 ImportedModel& model, LoadFailure& failure);

    // Whether the primitive gives every vertex its joints and weights.
    bool weighted() const { return sets > 0; }

    // The entries of the vertex just made of element: its joints and weights (the four of
    // most weight, normalised) and its deltas, in the lists the model has.
    void append(std::size_t element, ImportedModel& model) const;

private:
    ModelVertexSkin skinOf(std::size_t element) const;

    // JOINTS_0 and WEIGHTS_0, then JOINTS_1 and WEIGHTS_1.
    AccessorView joints[2];
    AccessorView weights[2];
    int sets = 0;
    // Whether the model keeps the list at all, made by this primitive or one before.
    bool skinList = false;
    bool morphList = false;
    struct Target {
        AccessorView position, normal, tangent;
        bool hasPosition = false, hasNormal = false, hasTangent = false;
    };
    std::vector<Target> targets;
};
