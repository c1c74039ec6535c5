// Points, lines and copies as the viewer first shows them, through the loader and the renderer
// at the default framing: a cloud of points shows a spot at each point, a loop of lines its
// outline, in their colour though they have no normals, and a node drawn in instances every copy.
#include <gtest/gtest.h>

#include <array>

#include <memory>
#include <string>
#include <vector>

#include "gl/DisplayColour.h"
#include "gl/FramePixels.h"
#include "scene/SceneRenderer.h"
#include "tests/import/ModelFixtures.h"
#include "tests/support/DataTree.h"
#include "tests/support/GlSession.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/StartedScene.h"

using namespace testing_support;

namespace {

constexpr DisplayColour grey = SceneRenderer::fittedBackground;

struct Rgb {
    int r, g, b;
};

Rgb pixelAt(const FramePixels& frame, int x, int y) {
    const unsigned char* p = &frame.rgb[(std::size_t(y) * frame.width + x) * 3];
    return {p[0], p[1], p[2]};
}

bool background(const FramePixels& frame, int x, int y) {
    const Rgb p = pixelAt(frame, x, y);
    return std::abs(p.r - grey.r) <= 4 && std::abs(p.g - grey.g) <= 4 &&
           std::abs(p.b - grey.b) <= 4;
}

// Red as the shading shows a red base colour without light: nearly all red.
bool red(const FramePixels& frame, int x, int y) {
    const Rgb p = pixelAt(frame, x, y);
    return p.r > 200 && p.g < 60 && p.b < 60;
}

struct Box {
    int left, top, right, bottom;  // right and bottom one past the last pixel not background
};

Box drawnBox(const FramePixels& frame) {
    Box box = {frame.width, frame.height, 0, 0};
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (background(frame, x, y)) continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                   std::max(box.bottom, y + 1)};
        }
    }
    return box;
}

// The four corners of a square in the z = 0 plane, without normals, in a red material.
model_fixtures::GltfMesh squareCorners() {
    model_fixtures::GltfMesh mesh;
    mesh.positions = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    mesh.indices = {0, 1, 2, 3};
    return mesh;
}

model_fixtures::GltfOptions redOfMode(int mode) {
    model_fixtures::GltfOptions options;
    options.textured = false;
    options.mode = mode;
    options.baseColor[1] = options.baseColor[2] = 0.0f;
    return options;
}

class PrimitivesScene : public StartedScene {
protected:
    // The model opened as a user opens it, and its first frame, seen face on.
    FramePixels firstFrameOf(const model_fixtures::GltfMesh& mesh,
                             const model_fixtures::GltfOptions& options) {
        const model_fixtures::GltfFiles files =
            model_fixtures::gltfFiles(mesh, options, "m.bin", "", {});
        data->write("m.gltf", files.json);
        data->write("m.bin", std::string(files.buffer.begin(), files.buffer.end()));
        SceneFailure failure;
        const bool opened = scene.openModel("m.gltf", failure);
        EXPECT_TRUE(opened) << failure.reasonFor("m.gltf").text();
        FramePixels frame;
        EXPECT_TRUE(scene.readFrame(0.0f, frame));
        return frame;
    }
};

// The red pixels in each quarter of the frame: top left, top right, bottom left, bottom right.
std::array<int, 4> redInQuarters(const FramePixels& frame) {
    const int halfWidth = frame.width / 2, halfHeight = frame.height / 2;
    std::array<int, 4> spots{};
    for (int quarter = 0; quarter < 4; ++quarter) {
        const int x0 = quarter % 2 * halfWidth, y0 = quarter / 2 * halfHeight;
        for (int y = y0; y < y0 + halfHeight; ++y) {
            for (int x = x0; x < x0 + halfWidth; ++x) spots[quarter] += red(frame, x, y);
        }
    }
    return spots;
}

// Each quarter of the frame holds one point, a spot of a few pixels square, red though it
// has no normal; between them the background.
TEST_F(PrimitivesScene, APointCloudShowsASpotAtEachPoint) {
    const FramePixels frame = firstFrameOf(squareCorners(), redOfMode(0));
    const std::array<int, 4> spots = redInQuarters(frame);
    for (int quarter = 0; quarter < 4; ++quarter) {
        SCOPED_TRACE(quarter);
        const int spot = spots[quarter];
        EXPECT_GE(spot, 9);
        EXPECT_LE(spot, 64);
    }
    EXPECT_TRUE(background(frame, frame.width / 2, frame.height / 2));
}

// A loop of four lines: the square's outline, all along its top edge, and nothing inside.
TEST_F(PrimitivesScene, ALoopOfLinesShowsItsOutline) {
    const FramePixels frame = firstFrameOf(squareCorners(), redOfMode(2));
    const Box box = drawnBox(frame);
    ASSERT_LT(box.left + 20, box.right);
    // A line a pixel wide, smoothed: along it red over the background, redder than grey.
    int along = 0;
    for (int x = box.left; x < box.right; ++x) {
        const Rgb top = pixelAt(frame, x, box.top);
        along += top.r > grey.r + 20 && top.g < grey.g && top.b < grey.b;
    }
    EXPECT_GE(along, (box.right - box.left) * 9 / 10);
    EXPECT_TRUE(background(frame, (box.left + box.right) / 2, (box.top + box.bottom) / 2));
    // Framed whole: the outline's box about the frame's centre, a square seen from a little
    // above, so a little lower than wide.
    EXPECT_NEAR((box.left + box.right) / 2.0, frame.width / 2.0, 2.0);
    EXPECT_LT(box.bottom - box.top, box.right - box.left);
    EXPECT_GT(box.bottom - box.top, (box.right - box.left) * 3 / 4);
}

// Three copies of a quad side by side, the last mirrored: every copy shows (the mirrored one
// too, its front face turned with it), each apart from the next, and the framing holds them all.
TEST_F(PrimitivesScene, ANodeDrawnInInstancesShowsEveryCopy) {
    model_fixtures::GltfOptions options;
    options.textured = false;
    const model_fixtures::GltfMesh quad = model_fixtures::gltfQuad();
    auto vec3s = [](const std::vector<float>& values) {
        model_fixtures::GltfAttribute attribute;
        attribute.type = "VEC3";
        attribute.count = values.size() / 3;
        attribute.bytes = model_fixtures::floatBytes(values);
        return attribute;
    };
    options.loose = {vec3s({-3, 0, 0, 0, 0, 0, 3, 0, 0}), vec3s({1, 1, 1, 1, 1, 1, -1, 1, 1})};
    const int first = model_fixtures::firstLooseAccessor(quad, options);
    options.nodeExtra =
        "\"extensions\":{\"EXT_mesh_gpu_instancing\":{\"attributes\":{"
        "\"TRANSLATION\":" +
        std::to_string(first) + ",\"SCALE\":" + std::to_string(first + 1) + "}}}";
    const FramePixels frame = firstFrameOf(quad, options);
    const Box box = drawnBox(frame);
    // The copies lie in one plane facing the viewer: x in the world maps straight to columns,
    // -4 to the box's left and 4 to its right.
    auto column = [&](float x) {
        return static_cast<int>(box.left + (x + 4.0f) / 8.0f * (box.right - box.left));
    };
    const int row = (box.top + box.bottom) / 2;
    for (const float centre : {-3.0f, 0.0f, 3.0f}) {
        EXPECT_FALSE(background(frame, column(centre), row)) << "copy at " << centre;
    }
    for (const float gap : {-1.5f, 1.5f}) {
        EXPECT_TRUE(background(frame, column(gap), row)) << "gap at " << gap;
    }
    EXPECT_NEAR((box.left + box.right) / 2.0, frame.width / 2.0, 2.0);
    EXPECT_GT(box.right - box.left, 3 * (box.bottom - box.top) - 4);
}

// A point size chosen: each point a spot that wide, however large the frame.
TEST_F(PrimitivesScene, AChosenPointSizeMakesEachSpotThatWide) {
    scene.choosePointSize(12.0f);
    const FramePixels frame = firstFrameOf(squareCorners(), redOfMode(0));
    const std::array<int, 4> spots = redInQuarters(frame);
    for (int quarter = 0; quarter < 4; ++quarter) {
        SCOPED_TRACE(quarter);
        const int spot = spots[quarter];
        EXPECT_GE(spot, 10 * 10);
        EXPECT_LE(spot, 14 * 14);
    }
}

}  // namespace
