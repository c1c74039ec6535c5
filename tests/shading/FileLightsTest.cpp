// A model's own lights in the viewer's shading: a point light brightens the side it stands
// by, a spot lights within its cone and not past it, a directional light lights the faces it
// falls on; with them the key light is off, and the brightest are kept, the rest said.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scene/FileLights.h"
#include "tests/support/GivenModelScene.h"

using namespace testing_support;

namespace {

// A white square of side 2 about the origin, facing the viewer's first view (from -z).
ImportedModel whiteSquare() {
    ImportedModel model;
    model.materials.push_back(colourMaterial(1.0f, 1.0f, 1.0f, false));
    addFace(model, {0.0f, 0.0f, 1.0f}, 2, false, 0);  // its face at z = 0, facing -z
    giveSingleNode(model);
    return model;
}

ModelLight lightOf(ModelLight::Kind kind, int node, float intensity) {
    ModelLight light;
    light.kind = kind;
    light.node = node;
    light.intensity = intensity;
    return light;
}

const Mat4 unturned = identity();

// A node's light shines down the node's +z: these turn it to shine along another axis.
Mat4 shiningAlong(std::array<float, 3> forward, std::array<float, 3> place) {
    const std::array<float, 3> up = std::fabs(forward[1]) > 0.5f ? std::array<float, 3>{0, 0, 1}
                                                                 : std::array<float, 3>{0, 1, 0};
    const std::array<float, 3> right = {up[1] * forward[2] - up[2] * forward[1],
                                        up[2] * forward[0] - up[0] * forward[2],
                                        up[0] * forward[1] - up[1] * forward[0]};
    return placedAt(right, up, forward, place);
}

class FileLights : public GivenModelScene {};

// Left and right are the viewer's, who first looks along +z: -x is on the left.
TEST_F(FileLights, APointLightBrightensTheSideItStandsBy) {
    struct Case {
        const char* name;
        // The light's node, under a parent placed at parentPlace.
        std::array<float, 3> parentPlace;
        std::array<float, 3> place;
        float range;
        int brighter;  // -1 the left, +1 the right, 0 neither
    } cases[] = {
        {"on the left", {0, 0, 0}, {-1.2f, 0, -0.6f}, 0.0f, -1},
        {"on the right", {0, 0, 0}, {1.2f, 0, -0.6f}, 0.0f, +1},
        // Where its node's parent puts it.
        {"moved right by its parent", {2.4f, 0, 0}, {-1.2f, 0, -0.6f}, 0.0f, +1},
        // A range that ends short of the square brings it nothing.
        {"out of range", {0, 0, 0}, {-1.2f, 0, -0.6f}, 0.3f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportedModel model = whiteSquare();
        const int parent =
            addNode(model, translation({c.parentPlace[0], c.parentPlace[1], c.parentPlace[2]}));
        const int node = addNode(model, translation({c.place[0], c.place[1], c.place[2]}), parent);
        ModelLight light = lightOf(ModelLight::Kind::point, node, 3.0f);
        light.range = c.range;
        model.lights.push_back(light);
        ASSERT_TRUE(start(std::move(model)));
        const FramePixels frame = frameAt(0.0f);
        const int left = brightness(at(frame, 0.36, 0.5));
        const int right = brightness(at(frame, 0.64, 0.5));
        if (c.brighter < 0) {
            EXPECT_GT(left, right + 60) << left << " against " << right;
        } else if (c.brighter > 0) {
            EXPECT_GT(right, left + 60) << right << " against " << left;
        } else {
            EXPECT_NEAR(left, right, 6);
        }
    }
}

// A spot at the viewer's side of the square, aimed at its middle, with a cone a quarter of
// the square's width across where it falls: bright within, only the studio's little past
// its outer cone, and as bright as the middle up to its inner one.
TEST_F(FileLights, ASpotLightsWithinItsConeAndNotPastIt) {
    ImportedModel model = whiteSquare();
    const int node = addNode(model, translation({0.0f, 0.0f, -2.0f}));
    ModelLight spot = lightOf(ModelLight::Kind::spot, node, 12.0f);
    spot.outerCone = std::atan(0.5f / 2.0f);
    spot.innerCone = std::atan(0.3f / 2.0f);
    model.lights.push_back(spot);
    ASSERT_TRUE(start(std::move(model)));
    const FramePixels frame = frameAt(0.0f);
    // Where the square spans the frame, across its middle row.
    const int middle = brightness(at(frame, 0.5, 0.5));
    const int withinInner = brightness(at(frame, 0.5 + 0.2 * 0.28, 0.5));
    const int pastOuter = brightness(at(frame, 0.5 + 0.75 * 0.28, 0.5));
    EXPECT_GT(middle, pastOuter + 150) << middle << " against " << pastOuter;
    EXPECT_NEAR(withinInner, middle, 12);
    // Past its cone the square is as dark as it is under a light that falls on none of it.
    ImportedModel unlitByIt = whiteSquare();
    const int away = addNode(unlitByIt, shiningAlong({0, 0, -1}, {0.0f, 0.0f, -2.0f}));
    unlitByIt.lights.push_back(lightOf(ModelLight::Kind::spot, away, 12.0f));
    ASSERT_TRUE(start(std::move(unlitByIt)));
    EXPECT_NEAR(brightness(at(frameAt(0.0f), 0.5 + 0.75 * 0.28, 0.5)), pastOuter, 6);
}

// A directional light lights the faces it falls on and none it falls behind; with it the key
// light is off, so a square the file's light falls behind is darker than the viewer's own
// lighting shows it.
TEST_F(FileLights, ADirectionalLightLightsTheFacesItFallsOn) {
    ASSERT_TRUE(start(whiteSquare()));
    const int ownLighting = brightness(at(frameAt(0.0f), 0.5, 0.5));
    struct Case {
        const char* name;
        std::array<float, 3> travel;
        int low, high;  // the middle's brightness, the sum of three channels
    } cases[] = {
        {"onto its face", {0, 0, 1}, ownLighting + 30, 765},
        {"from behind it", {0, 0, -1}, 0, ownLighting / 2},
        // Its node turned with the light falls on the square from the side, at a slant.
        {"along its face", {1, 0, 0}, 0, ownLighting / 2},
    };
    int onto = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportedModel model = whiteSquare();
        const int node = addNode(model, shiningAlong(c.travel, {0.0f, 0.0f, 0.0f}));
        model.lights.push_back(lightOf(ModelLight::Kind::directional, node, 3.0f));
        ASSERT_TRUE(start(std::move(model)));
        const int middle = brightness(at(frameAt(0.0f), 0.5, 0.5));
        EXPECT_GE(middle, c.low);
        EXPECT_LE(middle, c.high);
        if (c.travel[2] > 0.0f) onto = middle;
    }
    EXPECT_GT(onto, 0);
}

// The lights turn with the model: a point light on the model's left, turned half round with
// it, is on the right.
TEST_F(FileLights, TheLightsTurnWithTheModel) {
    ImportedModel model = whiteSquare();
    // Seen from both sides, so that the square still shows turned half round; the light
    // behind it on the left is in front of it on the right once it is turned.
    model.materials[0].doubleSided = true;
    const int node = addNode(model, translation({-1.2f, 0.0f, 0.6f}));
    model.lights.push_back(lightOf(ModelLight::Kind::point, node, 3.0f));
    ASSERT_TRUE(start(std::move(model)));
    const FramePixels turned = frameAt(3.14159265f);
    EXPECT_GT(brightness(at(turned, 0.64, 0.5)), brightness(at(turned, 0.36, 0.5)) + 40);
}

// Past the shader's bound the brightest are kept, and the model says in one line how many it
// left out.
TEST_F(FileLights, PastTheBoundTheBrightestAreKeptAndTheRestSaid) {
    ImportedModel model = whiteSquare();
    // Dim lights on the right, the brightest on the left.
    for (int i = 0; i < 10; ++i) {
        const bool bright = i == 7;
        const int node =
            addNode(model, translation({bright ? -1.2f : 1.2f, 0.0f, bright ? -0.6f : -3.0f}));
        model.lights.push_back(lightOf(ModelLight::Kind::point, node, bright ? 3.0f : 0.01f));
    }
    ASSERT_TRUE(start(std::move(model)));
    const std::vector<std::string> expected = {
        "2 of its 10 lights left out: lit by the 8 brightest"};
    EXPECT_EQ(scene.loadWarnings().lines(), expected);
    const FramePixels frame = frameAt(0.0f);
    EXPECT_GT(brightness(at(frame, 0.36, 0.5)), brightness(at(frame, 0.64, 0.5)) + 60);
}

TEST(FileLightChoice, TheBrightestAtTheModelAreKeptAndTheStrongestBroughtDown) {
    const ModelSphere sphere = {{0.0f, 0.0f, 0.0f}, 1.0f};
    const std::vector<Mat4> worlds = {identity(), translation({0.0f, 0.0f, 10.0f}),
                                      translation({0.0f, 0.0f, 2.0f})};
    struct Case {
        const char* name;
        std::vector<ModelLight> lights;
        std::vector<std::size_t> kept;
        float exposure;
    } cases[] = {
        // 4 cd at two units (1 lux) before 50 cd at ten (0.5), before a sun of 0.2 lux.
        {"by their light at the model",
         {lightOf(ModelLight::Kind::directional, 0, 0.2f),
          lightOf(ModelLight::Kind::point, 1, 50.0f), lightOf(ModelLight::Kind::spot, 2, 4.0f)},
         {2, 1, 0},
         1.0f},
        // A light on no node, or of no light at all, is none of them.
        {"none that bring nothing",
         {lightOf(ModelLight::Kind::point, 7, 5.0f), lightOf(ModelLight::Kind::point, 0, 0.0f),
          lightOf(ModelLight::Kind::point, 0, std::nanf(""))},
         {},
         1.0f},
        // A thousand candela at two units is 250 lux, brought down to the most shown as it is.
        {"brought down", {lightOf(ModelLight::Kind::point, 2, 1000.0f)}, {0}, 10.0f / 250.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileLighting lighting = chooseFileLights(c.lights, worlds, sphere);
        EXPECT_EQ(lighting.kept, c.kept);
        EXPECT_NEAR(lighting.exposure, c.exposure, 1e-6f);
        EXPECT_EQ(lighting.leftOut, 0u);
    }
}

}  // namespace
