// A scene started on a model made in memory, as if a model file had been read into it, with
// the context it draws with and a small square framebuffer to read its frames from.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gl/FramePixels.h"
#include "gl/OffscreenTarget.h"
#include "import/ImportedModel.h"
#include "math/MatrixBuilders.h"
#include "platform/LoadFailure.h"
#include "scene/ModelLoad.h"
#include "scene/SceneFailure.h"
#include "scene/SceneFiles.h"
#include "scene/SceneRenderer.h"
#include "tests/support/DataTree.h"
#include "tests/support/GlSession.h"
#include "tests/support/ProgramTest.h"

namespace testing_support {

// Hands the scene the model as the import would have given it for the file it loads.
class GivenModel final : public ImportInAdvance {
public:
    explicit GivenModel(ImportedModel given) : model(std::move(given)) {}
    bool take(ImportedModel& out, LoadFailure&) override {
        out = std::move(model);
        return true;
    }

private:
    ImportedModel model;
};

// A material of one colour, shown as it is or lit.
inline ModelMaterial colourMaterial(float r, float g, float b, bool unlit) {
    ModelMaterial material;
    material.baseColor[0] = r;
    material.baseColor[1] = g;
    material.baseColor[2] = b;
    material.roughness = 1.0f;
    material.unlit = unlit;
    return material;
}

// A square face of side 2 about centre, square to the axis `axis` (0 x, 1 y, 2 z) and facing
// its positive or negative side, one part of the material given, its corners clockwise from
// the side it faces.
inline void addFace(ImportedModel& model, std::array<float, 3> centre, int axis, bool positive,
                    int material) {
    const std::uint32_t first = static_cast<std::uint32_t>(model.vertices.size());
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const auto& c : corners) {
        float p[3] = {centre[0], centre[1], centre[2]};
        float n[3] = {0.0f, 0.0f, 0.0f};
        p[axis] += positive ? 1.0f : -1.0f;
        p[u] += c[0];
        p[v] += c[1];
        n[axis] = positive ? 1.0f : -1.0f;
        model.vertices.push_back({p[0], p[1], p[2], 0.0f, 0.0f, n[0], n[1], n[2]});
    }
    const std::uint32_t firstIndex = static_cast<std::uint32_t>(model.indices.size());
    // (u, v, axis) is a left-handed frame whichever axis: the corners run clockwise seen from
    // the positive side, and the other way round from the negative one.
    const std::uint32_t order[2][6] = {{0, 2, 1, 0, 3, 2}, {0, 1, 2, 0, 2, 3}};
    for (const std::uint32_t i : order[positive ? 0 : 1]) model.indices.push_back(first + i);
    model.parts.push_back({.firstIndex = firstIndex, .indexCount = 6, .material = material});
}

// A node's local transform from its axes (rows: right, up, forward) and its place.
inline Mat4 placedAt(std::array<float, 3> right, std::array<float, 3> up,
                     std::array<float, 3> forward, std::array<float, 3> place) {
    return Mat4{{right[0], right[1], right[2], 0.0f, up[0], up[1], up[2], 0.0f, forward[0],
                 forward[1], forward[2], 0.0f, place[0], place[1], place[2], 1.0f}};
}

inline int addNode(ImportedModel& model, const Mat4& local, int parent = -1) {
    ModelNode node;
    node.local = local;
    node.parent = parent;
    model.nodes.push_back(node);
    return static_cast<int>(model.nodes.size()) - 1;
}

class GivenModelScene : public ProgramTest {
protected:
    static constexpr int side = 96;

    void SetUp() override {
        ProgramTest::SetUp();
        data = std::make_unique<DataTree>();
        gl = std::make_unique<GlSession>();
        ASSERT_TRUE(gl->ok());
        LoadFailure why;
        ASSERT_TRUE(target.create(*gl->glDevice(), side, side, why)) << why.text();
    }
    void TearDown() override {
        if (gl && gl->ok()) {
            scene.shutdown();
            target = OffscreenTarget{};
            EXPECT_EQ(probe::glObjectsAlive(), std::vector<std::string>{});
        }
        gl.reset();
        data.reset();
        ProgramTest::TearDown();
    }

    // The scene started on the model, as it starts on a named glTF file.
    bool start(ImportedModel model) {
        scene.shutdown();
        if (model.nodes.empty()) giveSingleNode(model);
        SceneFiles files;
        std::snprintf(files.model, sizeof files.model, "%s", "given.gltf");
        files.modelNamed = true;
        GivenModel given(std::move(model));
        SceneFailure failure;
        const bool started = scene.initialize(gl->glDevice(), files, failure, &given);
        EXPECT_TRUE(started) << failure.reasonFor(files.model).text();
        return started;
    }

    FramePixels frameAt(float angle) {
        FramePixels frame;
        EXPECT_TRUE(scene.readFrame(target, angle, frame));
        return frame;
    }

    // The pixel at a share of the frame's width and height from its top left.
    static std::array<int, 3> at(const FramePixels& frame, double x, double y) {
        const int px = static_cast<int>(x * frame.width), py = static_cast<int>(y * frame.height);
        const unsigned char* p = &frame.rgb[(std::size_t(py) * frame.width + px) * 3];
        return {p[0], p[1], p[2]};
    }
    static int brightness(const std::array<int, 3>& pixel) {
        return pixel[0] + pixel[1] + pixel[2];
    }

    std::unique_ptr<DataTree> data;
    std::unique_ptr<GlSession> gl;
    OffscreenTarget target;
    SceneRenderer scene;
};

}  // namespace testing_support
