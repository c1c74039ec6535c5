// Framing a model of one's own: the sphere that holds it at every turn, and an eye that
// sees that sphere at the same share of the window's smaller side whatever its size.
#include "scene/Framing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "import/ImportedModel.h"

#include "math/MatrixBuilders.h"

namespace {

constexpr float fieldOfView = 0.7853982f;  // the program's lens: a quarter turn

// The share of the screen's height (and of its width) the sphere's outline spans, seen
// from the eye: the outline's half-angle has sine radius / distance.
struct Shares {
    double ofHeight;
    double ofWidth;
};

Shares sharesOf(float radius, const ViewFraming& framing, float aspect) {
    const double halfAngle = std::asin(radius / framing.eyeDistance);
    const double halfHeight = std::tan(fieldOfView / 2.0);
    return {std::tan(halfAngle) / halfHeight, std::tan(halfAngle) / (halfHeight * aspect)};
}

TEST(Framing, TheSphereTakesTheSameShareOfTheSmallerSideAtAnySize) {
    const float radii[] = {1e-3f, 1.0f, 2.5f, 1000.0f, 1e6f};
    const float aspects[] = {16.0f / 9.0f, 1.0f, 9.0f / 16.0f};
    for (float radius : radii) {
        for (float aspect : aspects) {
            SCOPED_TRACE(testing::Message() << "radius " << radius << ", aspect " << aspect);
            const ViewFraming framing = frameSphere(radius, fieldOfView, aspect);
            const Shares shares = sharesOf(radius, framing, aspect);
            EXPECT_NEAR(std::max(shares.ofHeight, shares.ofWidth), framedShare, 1e-4);
            // Nothing of the model is clipped at any turn, and depth keeps its precision.
            EXPECT_LT(framing.nearPlane, framing.eyeDistance - radius);
            EXPECT_GT(framing.farPlane, framing.eyeDistance + radius);
            EXPECT_GT(framing.nearPlane, 0.0f);
            EXPECT_LT(framing.farPlane / framing.nearPlane, 1000.5f);
        }
    }
}

TEST(Framing, AModelOfNoSizeStillGetsAView) {
    const ViewFraming framing = frameSphere(0.0f, fieldOfView, 1.0f);
    EXPECT_GT(framing.eyeDistance, 0.0f);
    EXPECT_GT(framing.nearPlane, 0.0f);
    EXPECT_GT(framing.farPlane, framing.nearPlane);
}

TEST(Framing, TheSphereIsCentredOnTheBoundsAndHoldsEveryVertex) {
    struct Case {
        const char* name;
        std::vector<ModelVertex> vertices;
        Vec3 centre;
        float radius;
    };
    const auto at = [](float x, float y, float z) { return ModelVertex{x, y, z, 0, 0, 0, 0, 1}; };
    const Case cases[] = {
        {"a box off the origin",
         {at(10, 20, 30), at(12, 20, 30), at(10, 24, 30), at(10, 20, 34), at(12, 24, 34)},
         {11, 22, 32},
         3.0f},
        // The centre of the bounds, not the mean: many vertices on one side move nothing.
        {"crowded on one side",
         {at(-1, 0, 0), at(1, 0, 0), at(0.9f, 0, 0), at(0.95f, 0, 0), at(0.99f, 0, 0)},
         {0, 0, 0},
         1.0f},
        {"one point", {at(5, 5, 5)}, {5, 5, 5}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportedModel model;
        model.vertices.assign(c.vertices.begin(), c.vertices.end());
        const ModelSphere sphere = boundingSphere(model);
        EXPECT_FLOAT_EQ(sphere.centre.x, c.centre.x);
        EXPECT_FLOAT_EQ(sphere.centre.y, c.centre.y);
        EXPECT_FLOAT_EQ(sphere.centre.z, c.centre.z);
        EXPECT_NEAR(sphere.radius, c.radius, 1e-5);
    }
}

TEST(Framing, TranslationThenTurnMovesTheCentreToTheAxis) {
    // A point at the model's centre stays on the turning axis at every angle.
    const Mat4 world = multiply(translation({-11.0f, -22.0f, -32.0f}), rotationY(1.0f));
    const float centre[4] = {11.0f, 22.0f, 32.0f, 1.0f};
    float out[4] = {};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) out[c] += centre[r] * world.m[4 * r + c];
    }
    EXPECT_NEAR(out[0], 0.0f, 1e-5);
    EXPECT_NEAR(out[1], 0.0f, 1e-5);
    EXPECT_NEAR(out[2], 0.0f, 1e-5);
    EXPECT_FLOAT_EQ(out[3], 1.0f);
}

}  // namespace
