// Tests for the vector and matrix builders: exact values, conventions and projection behaviour.
#include "math/MatrixBuilders.h"
#include "tests/support/NamedCases.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>

namespace {

using testing_support::caseName;
using testing_support::PrintTo;

// Both constants are the floats nearest to the true angle, not the angle itself. The quarter turn
// is the vertical field of view in the projection tests; the half turn lies slightly above pi/2,
// so its cosine comes out a little below zero.
constexpr float kQuarterPi = 0.7853982f;
constexpr float kHalfPi = 1.5707964f;

// Row vector times matrix, accumulated in double so the test adds no rounding of its own.
std::array<double, 4> transformRow(std::array<double, 4> p, const Mat4& m) {
    // Must start at zero, since each component is built up by addition.
    std::array<double, 4> out{};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            // Elements are stored row by row, so column c is read at c, 4 + c, 8 + c and 12 + c.
            // The point {0, 0, 0, 1} therefore picks out elements 12 to 15, where a translation
            // sits.
            out[c] += p[r] * m.m[4 * r + c];
        }
    }
    return out;
}

// With row vectors the left factor acts first: p * (a * b) equals (p * a) * b. The sums run in
// double and are rounded once, on storing, which keeps the test's own error well under the 1e-6
// allowed where this product is compared.
Mat3 multiply(const Mat3& a, const Mat3& b) {
    Mat3 out{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) {
                sum += static_cast<double>(a.m[3 * r + k]) * b.m[3 * k + c];
            }
            out.m[3 * r + c] = static_cast<float>(sum);
        }
    }
    return out;
}

// Pairs a matrix already built with its sixteen elements in storage order, row by row. The builder
// runs when the case is made, not in the test body.
struct BuilderCase {
    std::string name;
    Mat4 actual;
    std::array<float, 16> expected;
};

class MatrixBuilderValues : public testing::TestWithParam<BuilderCase> {};

TEST_P(MatrixBuilderValues, MatchesExpectedElements) {
    const BuilderCase& testCase = GetParam();
    for (int i = 0; i < 16; ++i) {
        // Float equality within 4 ULPs; also treats -0 and 0 as equal, which lookAt relies on.
        EXPECT_FLOAT_EQ(testCase.actual.m[i], testCase.expected[i]) << "element " << i;
    }
}

// The expected projections follow from the arguments. The y scale is 1 / tan(pi/8) = 2.4142134,
// and the x scale is that over the aspect: 1.3579952 for 16:9 and 1.9313709 for 5:4. Depth uses
// 1000 / (1000 - 0.1) = 1.0001 and -0.1 times that, -0.10001. In the view case an eye at z = -10
// gives a translation of +10.
INSTANTIATE_TEST_SUITE_P(
    Builders, MatrixBuilderValues,
    testing::Values(BuilderCase{.name = "Identity",
                                .actual = identity(),
                                .expected = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
                    BuilderCase{.name = "RotationYOfZero",
                                .actual = rotationY(0.0f),
                                .expected = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
                    BuilderCase{.name = "PerspectiveWidescreen",
                                .actual = perspectiveFovLH(kQuarterPi, 16.0f / 9.0f, 0.1f, 1000.0f),
                                .expected = {1.3579952f, 0, 0, 0, 0, 2.4142134f, 0, 0, 0, 0,
                                             1.0001f, 1, 0, 0, -0.10001f, 0}},
                    BuilderCase{
                        .name = "PerspectiveFiveByFour",
                        .actual = perspectiveFovLH(kQuarterPi, 1280.0f / 1024.0f, 0.1f, 1000.0f),
                        .expected = {1.9313709f, 0, 0, 0, 0, 2.4142134f, 0, 0, 0, 0, 1.0001f, 1, 0,
                                     0, -0.10001f, 0}},
                    BuilderCase{.name = "LookAtDownPositiveZ",
                                .actual = lookAtLH({0, 0, -10}, {0, 0, -9}, {0, 1, 0}),
                                .expected = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1}}),
    caseName);

// The constant has to be the float value widened to double, not pi/180 to double precision. Two
// factors of 24 significant bits have an exact product in double, so the cast rounds once, just as
// a float multiplication does. More digits in the constant could change that last bit for some
// angles.
TEST(DegToRad, IsTheSinglePrecisionConstantAndReproducesFloatProducts) {
    EXPECT_EQ(DEG_TO_RAD, 0.01745329238474369);
    for (float degrees : {0.0f, 1.0f, 30.0f, 45.0f, 90.0f, 123.456f, -270.0f, 359.9f}) {
        EXPECT_EQ(static_cast<float>(degrees * DEG_TO_RAD), degrees * 0.0174532925f) << degrees;
    }
}

// The signs tell the convention apart: +x goes to -z and +z goes to +x. A transposed matrix, or
// one turning the other way, would send +x to +z instead. The y axis and w must come through
// unchanged.
TEST(RotationY, QuarterTurnFollowsLeftHandedRowVectorConvention) {
    const Mat4 rotation = rotationY(kHalfPi);
    struct Case {
        std::array<double, 4> input;
        std::array<double, 4> expected;
    };
    const Case cases[] = {
        {.input = {1, 0, 0, 1}, .expected = {0, 0, -1, 1}},
        {.input = {0, 0, 1, 1}, .expected = {1, 0, 0, 1}},
        {.input = {0, 1, 0, 1}, .expected = {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        const auto out = transformRow(c.input, rotation);
        for (int i = 0; i < 4; ++i) {
            // cos of the float nearest pi/2 is about -4.4e-8, not zero.
            EXPECT_NEAR(out[i], c.expected[i], 1e-7) << "component " << i;
        }
    }
}

TEST(PerspectiveFovLH, MapsNearAndFarToUnitDepthAndFrustumEdgesToClipEdges) {
    const float nearZ = 0.1f;
    const float farZ = 1000.0f;
    for (float aspect : {16.0f / 9.0f, 1.25f, 1.0f}) {
        const Mat4 projection = perspectiveFovLH(kQuarterPi, aspect, nearZ, farZ);
        const auto depthAt = [&](double viewZ) {
            const auto clip = transformRow({0, 0, viewZ, 1}, projection);
            // Exact to double rounding because w is the view depth times 1 with nothing added. It
            // is an EXPECT since an ASSERT cannot be used in a lambda that returns a value.
            EXPECT_DOUBLE_EQ(clip[3], viewZ) << "w carries view depth";
            return clip[2] / clip[3];
        };
        EXPECT_NEAR(depthAt(nearZ), 0.0, 1e-6) << aspect;
        EXPECT_NEAR(depthAt(farZ), 1.0, 1e-6) << aspect;
        // Depth is not linear in distance: a point at 10, a hundredth of the way to the far plane,
        // already has (10 * 1.0001 - 0.10001) / 10, about 0.99. The test therefore asks just for a
        // value strictly between 0 and 1.
        const double middle = depthAt(10.0);
        EXPECT_GT(middle, 0.0);
        EXPECT_LT(middle, 1.0);

        // A point on the top and right edges of the frustum lands on the clip-space edge.
        const double viewZ = 5.0;
        // pi/8 is half the field of view, so at depth 5 the top edge is 5 * tan(pi/8) = 2.0711
        // high. Times the y scale 2.4142 that gives 5, and dividing by w = 5 gives 1. On the right
        // edge the aspect in the point cancels the one in the x scale.
        const double halfHeight = viewZ * std::tan(std::numbers::pi / 8.0);
        const auto top = transformRow({0, halfHeight, viewZ, 1}, projection);
        EXPECT_NEAR(top[1] / top[3], 1.0, 1e-6) << aspect;
        const auto right = transformRow({halfHeight * aspect, 0, viewZ, 1}, projection);
        EXPECT_NEAR(right[0] / right[3], 1.0, 1e-6) << aspect;
    }
}

TEST(TransformCoord3, MultipliesRowVectorOnTheLeft) {
    // The matrix is not symmetric, so the side matters: x is 1*1 + 2*4 + 3*7 = 30, while a column
    // vector on the right would give 14, 32, 50. Small whole numbers are exact in float, which
    // allows EXPECT_EQ.
    const Mat3 m{{1, 2, 3, 4, 5, 6, 7, 8, 9}};
    const Vec3 out = transformCoord3({1, 2, 3}, m);
    EXPECT_EQ(out.x, 30.0f);
    EXPECT_EQ(out.y, 36.0f);
    EXPECT_EQ(out.z, 42.0f);
}

struct OrientationCase {
    const char* name;
    float yaw, pitch, roll;
    // Rows of the rotation: where +x, +y and +z end up.
    Vec3 right, up, forward;
};

TEST(YawPitchRoll, SingleAxisTurnsMoveBasisAsExpected) {
    // Thirty degrees gives a sine of 0.5 and a cosine of 0.8660254, the s and c of the expected
    // rows. A positive pitch takes +z to y = -0.5, which is downwards.
    const float thirty = static_cast<float>(30.0 * DEG_TO_RAD);
    const float s = 0.5f;
    const float c = 0.8660254f;
    const OrientationCase cases[] = {
        {.name = "none",
         .yaw = 0,
         .pitch = 0,
         .roll = 0,
         .right = {1, 0, 0},
         .up = {0, 1, 0},
         .forward = {0, 0, 1}},
        {.name = "yaw 90",
         .yaw = kHalfPi,
         .pitch = 0,
         .roll = 0,
         .right = {0, 0, -1},
         .up = {0, 1, 0},
         .forward = {1, 0, 0}},
        {.name = "pitch 30 looks down",
         .yaw = 0,
         .pitch = thirty,
         .roll = 0,
         .right = {1, 0, 0},
         .up = {0, c, s},
         .forward = {0, -s, c}},
        {.name = "roll 90",
         .yaw = 0,
         .pitch = 0,
         .roll = kHalfPi,
         .right = {0, 1, 0},
         .up = {-1, 0, 0},
         .forward = {0, 0, 1}},
    };
    for (const OrientationCase& tc : cases) {
        const Mat3 r = yawPitchRoll(tc.yaw, tc.pitch, tc.roll);
        // A basis vector times the matrix picks out one row, so the three expected directions can
        // be compared with the rows directly.
        const Vec3 rows[] = {tc.right, tc.up, tc.forward};
        for (int row = 0; row < 3; ++row) {
            EXPECT_NEAR(r.m[3 * row + 0], rows[row].x, 1e-6) << tc.name << " row " << row;
            EXPECT_NEAR(r.m[3 * row + 1], rows[row].y, 1e-6) << tc.name << " row " << row;
            EXPECT_NEAR(r.m[3 * row + 2], rows[row].z, 1e-6) << tc.name << " row " << row;
        }
    }
}

// No tolerance here: sin 0 and cos 0 are exact, so no rounding error may enter. A -0 still passes,
// as it compares equal to 0.
TEST(YawPitchRoll, ZeroAnglesGiveExactIdentity) {
    const Mat3 r = yawPitchRoll(0.0f, 0.0f, 0.0f);
    const float expected[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(r.m[i], expected[i]) << "element " << i;
    }
}

// Turns about different axes do not commute, so three unequal, nonzero angles are needed to tell
// one order from another. The leftmost factor acts first on a row vector, hence roll, then pitch,
// then yaw in the product.
TEST(YawPitchRoll, AppliesRollThenPitchThenYaw) {
    const float yaw = 0.3f;
    const float pitch = -0.7f;
    const float roll = 1.1f;
    const Mat3 combined = yawPitchRoll(yaw, pitch, roll);
    const Mat3 composed = multiply(multiply(yawPitchRoll(0, 0, roll), yawPitchRoll(0, pitch, 0)),
                                   yawPitchRoll(yaw, 0, 0));
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(combined.m[i], composed.m[i], 1e-6) << "element " << i;
    }
}

// eye and at are points; up is a direction, and need not have unit length.
struct LookAtCase {
    const char* name;
    Vec3 eye, at, up;
};

TEST(LookAtLH, PlacesEyeAtOriginAndTargetDownPositiveZ) {
    // Up vectors deliberately not perpendicular to the view direction: the view must still
    // be orthonormal with up kept in the upper half of the screen.
    const LookAtCase cases[] = {
        {.name = "along z", .eye = {0, 0, -10}, .at = {0, 0, -9}, .up = {0, 1, 0}},
        {.name = "oblique", .eye = {3, -2, 5}, .at = {-1, 4, 0.5f}, .up = {0, 1, 0}},
        {.name = "tilted up", .eye = {1, 1, 1}, .at = {4, 1, -3}, .up = {0.2f, 1, 0.4f}},
        {.name = "looking along x", .eye = {0, 0, 0}, .at = {7, 0, 0}, .up = {0, 1, 0}},
    };
    for (const LookAtCase& tc : cases) {
        const Mat4 view = lookAtLH(tc.eye, tc.at, tc.up);
        const double dx = tc.at.x - tc.eye.x;
        const double dy = tc.at.y - tc.eye.y;
        const double dz = tc.at.z - tc.eye.z;
        const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Rounding error grows with the coordinates, so the allowance grows with the distance. In
        // the oblique case the offset (-4, 6, -4.5) is 8.5 long, which allows 9.5e-5.
        const double tolerance = 1e-5 * (1.0 + distance);

        const auto eye = transformRow({tc.eye.x, tc.eye.y, tc.eye.z, 1}, view);
        const auto at = transformRow({tc.at.x, tc.at.y, tc.at.z, 1}, view);
        // The tip of the up vector is moved as a point. Since the eye lands on the origin, the
        // result is the up direction in view space: no sideways part, and a positive y. Its z may
        // be anything, because up can lean along the line of sight.
        const auto up =
            transformRow({tc.eye.x + tc.up.x, tc.eye.y + tc.up.y, tc.eye.z + tc.up.z, 1}, view);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(eye[i], 0.0, tolerance) << tc.name << " eye " << i;
        }
        EXPECT_NEAR(at[0], 0.0, tolerance) << tc.name;
        EXPECT_NEAR(at[1], 0.0, tolerance) << tc.name;
        EXPECT_NEAR(at[2], distance, tolerance) << tc.name;
        EXPECT_NEAR(up[0], 0.0, tolerance) << tc.name;
        EXPECT_GT(up[1], 0.0) << tc.name;

        // The view's axes are the columns of its upper 3x3 part. Each column dotted with itself
        // must give 1 and with another 0, which rules out scale and skew.
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) {
                double d = 0.0;
                for (int k = 0; k < 3; ++k) {
                    d += static_cast<double>(view.m[4 * k + a]) * view.m[4 * k + b];
                }
                EXPECT_NEAR(d, a == b ? 1.0 : 0.0, 1e-6) << tc.name << " axes " << a << "," << b;
            }
        }
        // The last column must be exactly 0, 0, 0, 1, so that a point with w = 1 keeps it and no
        // perspective divide creeps into the view.
        EXPECT_EQ(view.m[3], 0.0f);
        EXPECT_EQ(view.m[7], 0.0f);
        EXPECT_EQ(view.m[11], 0.0f);
        EXPECT_EQ(view.m[15], 1.0f);
    }
}

}  // namespace
