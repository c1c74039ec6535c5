// Our cube's model file: twelve triangles that face outwards, wound so that
// back faces are culled, with each face's picture upright and unmirrored.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "import/own/ModelFile.h"
#include "scene/SceneTexts.h"
#include "tests/support/CommittedData.h"
#include "tests/support/VertexGeometry.h"

namespace {

using namespace testing_support;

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
        const V outward = normal(corner[0]);
        EXPECT_FLOAT_EQ(dot(outward, outward), 1.0f) << "triangle " << t;
        // The normal points away from the cube's centre.
        EXPECT_GT(dot(outward, position(corner[0])), 0.0f) << "triangle " << t;
        // In this left-handed space, corners that run clockwise as seen from
        // outside give an edge cross product along the outward normal.
        const V turn = cross(position(corner[1]) - position(corner[0]),
                             position(corner[2]) - position(corner[0]));
        EXPECT_GT(dot(turn, outward), 0.0f) << "triangle " << t << " is wound anticlockwise";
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
        const V right = cross(normal(v), {0, 1, 0});
        EXPECT_EQ(v.tu, dot(right, position(v)) > 0 ? 1.0f : 0.0f) << "vertex " << i;
    }
}

}  // namespace
