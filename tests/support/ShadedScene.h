// Small models drawn with the viewer's own shading into a framebuffer of their own, on the
// program's real context: a quad facing the viewer, and the pixels it makes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "gl/FramePixels.h"
#include "gl/OffscreenTarget.h"
#include "math/MatrixBuilders.h"
#include "platform/LoadFailure.h"
#include "scene/Model.h"
#include "scene/PbrBinding.h"
#include "scene/PbrShader.h"
#include "tests/support/GlSession.h"
#include "tests/support/ProgramTest.h"

namespace testing_support {

// A square of side 2 at depth z, facing the viewer (who looks along +z from z = -3),
// coordinates u from 0 to `uSpan` left to right and v from 0 at its top, one part of the
// material given.
inline void addQuad(ImportedModel& model, float z, int material, float uSpan = 1.0f) {
    const std::uint32_t first = static_cast<std::uint32_t>(model.vertices.size());
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const auto& c : corners) {
        ModelVertex v{};
        v.x = c[0];
        v.y = c[1];
        v.z = z;
        v.tu = (c[0] + 1.0f) * 0.5f * uSpan;
        v.tv = (1.0f - c[1]) * 0.5f;
        v.nx = 0.0f;
        v.ny = 0.0f;
        v.nz = -1.0f;
        model.vertices.push_back(v);
    }
    const std::uint32_t firstIndex = static_cast<std::uint32_t>(model.indices.size());
    for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) model.indices.push_back(first + i);
    model.parts.push_back({.firstIndex = firstIndex, .indexCount = 6, .material = material});
}

// A picture of w x h pixels from a function of the pixel's place, RGBA.
template <typename Pixel>
ModelImage makePicture(int width, int height, Pixel pixel) {
    ModelImage image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::array<unsigned char, 4> p = pixel(x, y);
            image.pixels.insert(image.pixels.end(), p.begin(), p.end());
        }
    }
    return image;
}

inline unsigned char encodeSrgb(double linear) {
    const double e =
        linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return static_cast<unsigned char>(std::lround(std::clamp(e, 0.0, 1.0) * 255.0));
}

class ShadedScene : public ProgramTest {
protected:
    static constexpr int side = 64;

    void SetUp() override {
        ProgramTest::SetUp();
        gl = std::make_unique<GlSession>();
        ASSERT_TRUE(gl->ok());
        LoadFailure why;
        std::string log;
        ASSERT_TRUE(shader.initialize(*gl->glDevice(), {}, why, log)) << why.text() << "\n" << log;
        ASSERT_TRUE(target.create(*gl->glDevice(), side, side, why)) << why.text();
    }
    void TearDown() override {
        if (gl && gl->ok()) {
            gl->glDevice()->gl().glUseProgram(0);
            shader.shutdown();
            target = OffscreenTarget{};
            EXPECT_EQ(probe::glObjectsAlive(), std::vector<std::string>{});
        }
        gl.reset();
        ProgramTest::TearDown();
    }

    // The model uploaded for the viewer's shading and drawn once over black, lit from the
    // viewer's upper left unless told otherwise (the way the light travels, in the view).
    FramePixels draw(ImportedModel model, Vec3 key = {0.57735027f, -0.57735027f, 0.57735027f}) {
        std::unique_ptr<Model> uploaded = upload(std::move(model));
        FramePixels frame;
        if (!uploaded) return frame;
        return drawUploaded(*uploaded, key);
    }

    // The model uploaded, with the program made for what its vertices carry and what moves
    // them, as the scene makes it.
    std::unique_ptr<Model> upload(ImportedModel model) {
        if (model.nodes.empty()) giveSingleNode(model);
        LoadFailure why;
        std::unique_ptr<Model> uploaded =
            Model::upload(*gl->glDevice(), model, why, nullptr, ModelShading::viewer);
        EXPECT_NE(uploaded, nullptr) << why.text();
        if (!uploaded) return uploaded;
        if (shader.carries() != uploaded->getExtraKinds() ||
            shader.moves() != uploaded->getMotion()) {
            std::string log;
            EXPECT_TRUE(shader.initialize(*gl->glDevice(), uploaded->getExtraKinds(), why, log,
                                          uploaded->getMotion()))
                << why.text() << "\n"
                << log;
        }
        return uploaded;
    }

    // An uploaded model drawn over black, as it is posed now.
    FramePixels drawUploaded(const Model& uploaded,
                             Vec3 key = {0.57735027f, -0.57735027f, 0.57735027f}) {
        FramePixels frame;
        target.bind();
        gl->glDevice()->beginScene();
        const Mat4 view = lookAtLH({0.0f, 0.0f, -3.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        const Mat4 projection = perspectiveFovLH(0.78539816f, 1.0f, 0.1f, 100.0f);
        gl->glDevice()->gl().glUseProgram(shader.getProgram());
        shader.uploadFrame(view, projection, key);
        {
            PbrBinding binding(*gl->glDevice(), shader);
            uploaded.drawShaded(shader, binding, identity(), view);
        }
        EXPECT_TRUE(target.read(frame));
        return frame;
    }

    // The pixel at a share of the frame's width and height from its top left.
    static std::array<int, 3> at(const FramePixels& frame, double x, double y) {
        const int px = static_cast<int>(x * frame.width), py = static_cast<int>(y * frame.height);
        const unsigned char* p = &frame.rgb[(std::size_t(py) * frame.width + px) * 3];
        return {p[0], p[1], p[2]};
    }

    std::unique_ptr<GlSession> gl;
    PbrShader shader;
    OffscreenTarget target;
};

}  // namespace testing_support
