// Looking through a model file's own cameras: the view from where the camera's node puts it,
// the model turning in front of it, its lens perspective or orthographic and undistorted on a
// target of any shape, and the viewer's own view back at the user's first move.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/GivenModelScene.h"

using namespace testing_support;

namespace {

using Colour = std::array<int, 3>;

// The cube stands away from the origin, so that a camera placed by the file sees it only
// where the model's own offset is accounted for.
constexpr std::array<float, 3> cubeCentre = {3.0f, 1.0f, 0.0f};

struct Face {
    int axis;
    bool positive;
    Colour colour;
};
constexpr Face faces[] = {
    {0, true, {255, 0, 0}},    {0, false, {0, 255, 0}},  {1, true, {0, 0, 255}},
    {1, false, {0, 255, 255}}, {2, true, {255, 0, 255}}, {2, false, {255, 255, 0}},
};

// A cube of side 2, each face its own colour, shown as it is.
ImportedModel colouredCube() {
    ImportedModel model;
    for (const Face& face : faces) {
        const int material = static_cast<int>(model.materials.size());
        model.materials.push_back(colourMaterial(face.colour[0] / 255.0f, face.colour[1] / 255.0f,
                                                 face.colour[2] / 255.0f, true));
        addFace(model, cubeCentre, face.axis, face.positive, material);
    }
    giveSingleNode(model);
    return model;
}

// A camera looking from `from` (off the cube's centre) straight at the centre, with up as
// given: its node's +z is the way it looks.
Mat4 lookingAtCube(std::array<float, 3> from, std::array<float, 3> up) {
    float forward[3] = {-from[0], -from[1], -from[2]};
    const float length =
        std::sqrt(forward[0] * forward[0] + forward[1] * forward[1] + forward[2] * forward[2]);
    for (float& f : forward) f /= length;
    const std::array<float, 3> right = {up[1] * forward[2] - up[2] * forward[1],
                                        up[2] * forward[0] - up[0] * forward[2],
                                        up[0] * forward[1] - up[1] * forward[0]};
    return placedAt(right, up, {forward[0], forward[1], forward[2]},
                    {cubeCentre[0] + from[0], cubeCentre[1] + from[1], cubeCentre[2] + from[2]});
}

ModelCamera perspective(int node, float aspect = 0.0f) {
    ModelCamera camera;
    camera.node = node;
    camera.yfov = 0.8f;
    camera.aspect = aspect;
    camera.znear = 0.05f;
    return camera;
}

ModelCamera orthographic(int node) {
    ModelCamera camera;
    camera.node = node;
    camera.orthographic = true;
    camera.xmag = 2.0f;
    camera.ymag = 2.0f;
    camera.znear = 0.0f;
    camera.zfar = 100.0f;
    return camera;
}

constexpr Colour background = {51, 51, 51};

struct Span {
    int width, height;
};

// How far the cube's picture spans across the middle row and down the middle column.
Span cubeSpan(const FramePixels& frame) {
    auto lit = [&](int x, int y) {
        const unsigned char* p = &frame.rgb[(std::size_t(y) * frame.width + x) * 3];
        return Colour{p[0], p[1], p[2]} != background;
    };
    Span span{0, 0};
    for (int x = 0; x < frame.width; ++x) span.width += lit(x, frame.height / 2);
    for (int y = 0; y < frame.height; ++y) span.height += lit(frame.width / 2, y);
    return span;
}

class FileCameraScene : public GivenModelScene {
protected:
    FramePixels frameOn(int width, int height, float angle = 0.0f) {
        OffscreenTarget shaped;
        LoadFailure why;
        EXPECT_TRUE(shaped.create(*gl->glDevice(), width, height, why)) << why.text();
        FramePixels frame;
        EXPECT_TRUE(scene.readFrame(shaped, angle, frame));
        return frame;
    }
};

TEST_F(FileCameraScene, ACameraSeesTheFaceItsNodeLooksAt) {
    struct Case {
        const char* name;
        std::array<float, 3> from;
        std::array<float, 3> up;
        bool orthographic;
        // The camera's node under a parent that moves it by this much, the camera's own
        // place taken back by as much.
        std::array<float, 3> parentMove;
        Colour seen;
    } cases[] = {
        {"from +x", {5, 0, 0}, {0, 1, 0}, false, {0, 0, 0}, {255, 0, 0}},
        {"from -x", {-5, 0, 0}, {0, 1, 0}, false, {0, 0, 0}, {0, 255, 0}},
        {"from above", {0, 5, 0}, {0, 0, 1}, false, {0, 0, 0}, {0, 0, 255}},
        {"from +z, orthographic", {0, 0, 5}, {0, 1, 0}, true, {0, 0, 0}, {255, 0, 255}},
        {"from -z under a parent", {0, 0, -5}, {0, 1, 0}, false, {4, -2, 1}, {255, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportedModel model = colouredCube();
        const int parent =
            addNode(model, translation({c.parentMove[0], c.parentMove[1], c.parentMove[2]}));
        Mat4 local = lookingAtCube(c.from, c.up);
        for (int a = 0; a < 3; ++a) local.m[12 + a] -= c.parentMove[a];
        const int node = addNode(model, local, parent);
        model.cameras.push_back(c.orthographic ? orthographic(node) : perspective(node));
        ASSERT_TRUE(start(std::move(model)));
        ASSERT_EQ(scene.cameraCount(), 1u);
        scene.chooseCamera(0);
        ASSERT_EQ(scene.chosenCamera(), 0);
        const FramePixels frame = frameAt(0.0f);
        EXPECT_EQ(at(frame, 0.5, 0.5), c.seen);
        // Looking at the face straight on, the camera sees nothing of the cube's other faces.
        for (const Face& face : faces) {
            if (face.colour == c.seen) continue;
            for (int y = 0; y < frame.height; ++y) {
                for (int x = 0; x < frame.width; ++x) {
                    const unsigned char* p = &frame.rgb[(std::size_t(y) * frame.width + x) * 3];
                    ASSERT_NE((Colour{p[0], p[1], p[2]}), face.colour) << x << ", " << y;
                }
            }
        }
    }
}

// The camera stays where the file put it while the model turns about its centre: a quarter
// turn brings the cube's +z face round to the camera that looks from +x.
TEST_F(FileCameraScene, ATurningModelTurnsInFrontOfTheCamera) {
    ImportedModel model = colouredCube();
    const int node = addNode(model, lookingAtCube({5, 0, 0}, {0, 1, 0}));
    model.cameras.push_back(perspective(node));
    ASSERT_TRUE(start(std::move(model)));
    scene.chooseCamera(0);
    EXPECT_EQ(at(frameAt(1.57079633f), 0.5, 0.5), (Colour{255, 0, 255}));
    EXPECT_EQ(at(frameAt(3.14159265f), 0.5, 0.5), (Colour{0, 255, 0}));
}

// A perspective camera sees the cube smaller from farther; an orthographic one the same size
// from anywhere, ymag half the height it sees.
TEST_F(FileCameraScene, PerspectiveShrinksWithDistanceAndOrthographicDoesNot) {
    struct Case {
        const char* name;
        bool orthographic;
        float distance;
        double heightShare;  // of the face, in the frame's height
    } cases[] = {
        {"perspective near", false, 5.0f, 1.0 / (4.0 * std::tan(0.4))},
        {"perspective far", false, 12.0f, 1.0 / (11.0 * std::tan(0.4))},
        {"orthographic near", true, 5.0f, 0.5},
        {"orthographic far", true, 12.0f, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportedModel model = colouredCube();
        const int node = addNode(model, lookingAtCube({0, 0, -c.distance}, {0, 1, 0}));
        model.cameras.push_back(c.orthographic ? orthographic(node) : perspective(node));
        ASSERT_TRUE(start(std::move(model)));
        scene.chooseCamera(0);
        const Span span = cubeSpan(frameAt(0.0f));
        EXPECT_NEAR(span.height, c.heightShare * side, 2.0);
        EXPECT_NEAR(span.width, span.height, 1.0);
    }
}

// On a target of any shape the face stays square; a camera with an aspect of its own keeps
// what that aspect frames across, so a narrower target shows the face as wide a share of it.
TEST_F(FileCameraScene, TheLensIsUndistortedOnAnyShape) {
    struct Case {
        const char* name;
        bool orthographic;
        float fileAspect;
    } cases[] = {
        {"perspective at the target's aspect", false, 0.0f},
        {"perspective of its own aspect", false, 1.5f},
        {"orthographic", true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportedModel model = colouredCube();
        const int node = addNode(model, lookingAtCube({0, 0, -8}, {0, 1, 0}));
        model.cameras.push_back(c.orthographic ? orthographic(node)
                                               : perspective(node, c.fileAspect));
        ASSERT_TRUE(start(std::move(model)));
        scene.chooseCamera(0);
        for (const Span shape : {Span{150, 100}, Span{160, 90}, Span{90, 160}}) {
            SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height));
            const Span span = cubeSpan(frameOn(shape.width, shape.height));
            EXPECT_GT(span.width, 10);
            EXPECT_NEAR(span.width, span.height, 1.5);
            if (c.fileAspect > 0.0f && shape.width * 3 < shape.height * 2) {
                // Narrower than the file's frame: the face spans as much of the width as on a
                // target of the file's own shape.
                const Span own = cubeSpan(frameOn(150, 100));
                EXPECT_NEAR(double(span.width) / shape.width, double(own.width) / 150, 0.02);
            }
        }
    }
}

// A move of the user's on a file's camera starts from the first, framed view, as if the
// camera had never been chosen; a reset and a camera the model lacks leave it for that view.
TEST_F(FileCameraScene, TheUsersMoveGoesBackToTheFramedView) {
    ImportedModel model = colouredCube();
    const int node = addNode(model, lookingAtCube({5, 0, 0}, {0, 1, 0}));
    model.cameras.push_back(perspective(node));
    model.cameras.back().name = "side";
    ASSERT_TRUE(start(std::move(model)));
    EXPECT_EQ(scene.cameraName(0), "side");
    EXPECT_EQ(scene.cameraName(1), "");
    const FramePixels framed = frameAt(0.0f);
    scene.orbit(40, 10);
    const FramePixels orbited = frameAt(0.0f);
    ASSERT_NE(orbited.rgb, framed.rgb);

    scene.chooseCamera(0);
    const FramePixels throughCamera = frameAt(0.0f);
    ASSERT_NE(throughCamera.rgb, framed.rgb);
    scene.orbit(40, 10);
    EXPECT_EQ(scene.chosenCamera(), -1);
    EXPECT_EQ(frameAt(0.0f).rgb, orbited.rgb);

    struct Leave {
        const char* name;
        void (*leave)(SceneRenderer&);
    } leaves[] = {
        {"reset", [](SceneRenderer& s) { s.resetView(); }},
        {"no such camera", [](SceneRenderer& s) { s.chooseCamera(1); }},
        {"the viewer's own", [](SceneRenderer& s) { s.chooseCamera(-1); }},
    };
    for (const Leave& l : leaves) {
        SCOPED_TRACE(l.name);
        scene.resetView();
        scene.chooseCamera(0);
        EXPECT_EQ(frameAt(0.0f).rgb, throughCamera.rgb);
        l.leave(scene);
        EXPECT_EQ(scene.chosenCamera(), -1);
        EXPECT_EQ(frameAt(0.0f).rgb, framed.rgb);
    }
}

}  // namespace
