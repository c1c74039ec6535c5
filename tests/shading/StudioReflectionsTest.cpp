// The studio's reflections as the cube map holds them: each texel where GL looks for its
// direction, and each level the studio seen through its roughness.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "scene/StudioEnvironment.h"

namespace {

// GL's choice of face and place for a direction: the major axis, then s and t on it.
void glFaceOf(const float d[3], int& face, float& s, float& t) {
    const float ax = std::fabs(d[0]), ay = std::fabs(d[1]), az = std::fabs(d[2]);
    float sc, tc, ma;
    if (ax >= ay && ax >= az) {
        face = d[0] > 0 ? 0 : 1;
        sc = d[0] > 0 ? -d[2] : d[2];
        tc = -d[1];
        ma = ax;
    } else if (ay >= az) {
        face = d[1] > 0 ? 2 : 3;
        sc = d[0];
        tc = d[1] > 0 ? d[2] : -d[2];
        ma = ay;
    } else {
        face = d[2] > 0 ? 4 : 5;
        sc = d[2] > 0 ? d[0] : -d[0];
        tc = -d[1];
        ma = az;
    }
    s = (sc / ma + 1.0f) / 2.0f;
    t = (tc / ma + 1.0f) / 2.0f;
}

TEST(StudioReflections, EachTexelLiesWhereGlLooksForItsDirection) {
    for (const int size : {StudioReflections::sizeOf(0), StudioReflections::sizeOf(4)}) {
        for (int face = 0; face < StudioReflections::faceCount; ++face) {
            for (const auto& [column, row] : {std::pair{0, 0}, {size - 1, 0}, {1, size - 2}}) {
                SCOPED_TRACE(testing::Message() << "size " << size << " face " << face << " at "
                                                << column << ", " << row);
                float d[3];
                cubeTexelDirection(face, column, row, size, d);
                EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 1.0, 1e-5);
                int found = -1;
                float s = 0, t = 0;
                glFaceOf(d, found, s, t);
                EXPECT_EQ(found, face);
                EXPECT_NEAR(s * size, column + 0.5, 1e-3);
                EXPECT_NEAR(t * size, row + 0.5, 1e-3);
            }
        }
    }
}

// A texel's value along the brightest box: the box itself at level 0, dimmer and spread wider
// at each rougher level, and every level the exact reflection at its texels.
TEST(StudioReflections, EachLevelIsTheStudioThroughItsRoughness) {
    const StudioEnvironment studio = makeStudio();
    const StudioReflections reflections = prefilterReflections(studio);
    float previousPeak = 1e9f;
    for (int level = 0; level < StudioReflections::levelCount; ++level) {
        SCOPED_TRACE(level);
        const int size = StudioReflections::sizeOf(level);
        const std::vector<float>& texels = reflections.levels[level];
        ASSERT_EQ(texels.size(), std::size_t(6) * size * size * 3);
        const float roughness = float(level) / (StudioReflections::levelCount - 1);
        float peak = 0.0f;
        for (int face = 0; face < StudioReflections::faceCount; ++face) {
            for (int row = 0; row < size; ++row) {
                for (int column = 0; column < size; ++column) {
                    const float* texel =
                        &texels[((std::size_t(face) * size + row) * size + column) * 3];
                    peak = std::fmax(peak, texel[0]);
                    if ((row * size + column) % 97 != 0) continue;
                    float d[3], exact[3];
                    cubeTexelDirection(face, column, row, size, d);
                    studioReflection(studio, d, roughness, exact);
                    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(texel[c], exact[c]);
                }
            }
        }
        EXPECT_LT(peak, previousPeak) << "a rougher level is softer";
        previousPeak = peak;
    }
    // Polished: the key's box shows at its own radiance over the sky behind it.
    float along[3];
    studioReflection(studio, studio.boxes[0].direction, 0.0f, along);
    EXPECT_NEAR(along[0], studio.boxes[0].radiance[0] + studio.horizon[0], 0.35);
    EXPECT_GT(along[0], studio.boxes[0].radiance[0]);
}

}  // namespace
