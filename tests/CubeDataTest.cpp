// Our cube's model file: twelve triangles that face outwards, wound so that
// back faces are culled, with each face's picture upright and unmirrored.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scene/ModelFile.h"
#include "scene/SceneTexts.h"
#include "tests/support/CommittedData.h"

namespace {

struct V {
    float x, y, z;
};

V position(const ModelVertex& v) {
    return {v.x, v.y, v.z};
}
V operator-(V a, V b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
float dot(V a, V b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V cross(V a, V b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

ModelData committedCube() {
    ModelData cube;
    EXPECT_TRUE(parseModelText(committedBytes(sceneText::modelFile), cube));
    return cube;
}

TEST(CubeData, TwelveOutwardTrianglesWoundClockwiseFromOutside) {
    const ModelData cube = committedCube();
    ASSERT_EQ(cube.vertexCount, 36);
    for (int t = 0; t < 12; ++t) {
        const ModelVertex* corner = &cube.vertices[3 * t];
        const V normal = {corner[0].nx, corner[0].ny, corner[0].nz};
        EXPECT_FLOAT_EQ(dot(normal, normal), 1.0f) << "triangle " << t;
        // The normal points away from the cube's centre.
        EXPECT_GT(dot(normal, position(corner[0])), 0.0f) << "triangle " << t;
        // In this left-handed space, corners that run clockwise as seen from
        // outside give an edge cross product along the outward normal.
        const V turn = cross(position(corner[1]) - position(corner[0]),
                             position(corner[2]) - position(corner[0]));
        EXPECT_GT(dot(turn, normal), 0.0f) << "triangle " << t << " is wound anticlockwise";
    }
}

TEST(CubeData, EachSideFacesPictureIsUprightAndUnmirrored) {
    const ModelData cube = committedCube();
    ASSERT_EQ(cube.vertexCount, 36);
    for (int i = 0; i < cube.vertexCount; ++i) {
        const ModelVertex& v = cube.vertices[i];
        // v counts from the picture's top, so on the four sides the upper
        // corners carry v = 0; u grows to the right as seen from outside.
        if (v.ny != 0.0f) continue;
        EXPECT_EQ(v.tv, v.y > 0 ? 0.0f : 1.0f) << "vertex " << i;
        const V right = cross({v.nx, v.ny, v.nz}, {0, 1, 0});
        EXPECT_EQ(v.tu, dot(right, position(v)) > 0 ? 1.0f : 0.0f) << "vertex " << i;
    }
}

}  // namespace
