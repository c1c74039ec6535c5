// Positions and face normals in double precision, for the finishing steps that work from a
// model's triangles.
#pragma once

#include <cstddef>

#include "import/ImportedModel.h"

namespace faceVector {

// Left unset where it is made, so that long lists of them are first written (and their pages
// first touched) by the threads that fill them.
struct Vector {
    double x, y, z;
};

inline Vector operator-(Vector a, Vector b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector cross(Vector a, Vector b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double dot(Vector a, Vector b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vector positionOf(const ModelVertex& v) {
    return {v.x, v.y, v.z};
}

// Front faces run clockwise in this left-handed space, so this cross product points out of
// the front of the triangle whose corners start at first; its length is twice its area.
inline Vector faceNormal(const ImportedModel& model, std::size_t first) {
    const Vector a = positionOf(model.vertices[model.indices[first]]);
    const Vector b = positionOf(model.vertices[model.indices[first + 1]]);
    const Vector c = positionOf(model.vertices[model.indices[first + 2]]);
    return cross(b - a, c - a);
}

}  // namespace faceVector
