// Vector arithmetic on a mesh's vertices, for tests that check how a model's faces turn.
#pragma once

#include "import/own/ModelFile.h"

namespace testing_support {

// Doubles, so that sums over a model's triangles lose nothing a float would notice.
struct V {
    double x, y, z;
};

inline V operator-(V a, V b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline double dot(V a, V b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline V cross(V a, V b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline V position(const ModelVertex& v) {
    return {v.x, v.y, v.z};
}
inline V normal(const ModelVertex& v) {
    return {v.nx, v.ny, v.nz};
}

}  // namespace testing_support
