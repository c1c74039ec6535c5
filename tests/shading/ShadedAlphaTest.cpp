// The viewer's shading's alpha modes: blended parts over what is behind them whatever order
// the file lists them in, and cut-outs cut at their cutoff.
#include <gtest/gtest.h>

#include "tests/support/ShadedScene.h"

using namespace testing_support;

namespace {

ModelMaterial unlitOf(float r, float g, float b, float a, AlphaMode mode, float cutoff = 0.5f) {
    ModelMaterial m;
    m.baseColor[0] = r;
    m.baseColor[1] = g;
    m.baseColor[2] = b;
    m.baseColor[3] = a;
    m.unlit = true;
    m.alphaMode = mode;
    m.alphaCutoff = cutoff;
    return m;
}

class ShadedAlpha : public ShadedScene {};

// Quads at depths 0 (nearest), 0.25 and 0.5, listed nearest first so the draw must order them.
TEST_F(ShadedAlpha, BlendedPartsGoOverWhatIsBehindThem) {
    struct Layer {
        ModelMaterial material;
        float z;
    };
    struct Case {
        const char* name;
        std::vector<Layer> layers;
        std::array<double, 3> expected;  // 8-bit, blended as the encoded values are
    };
    const Case cases[] = {
        {"a quarter of blue over red",
         {{unlitOf(0, 0, 1, 0.25f, AlphaMode::blend), 0.0f},
          {unlitOf(1, 0, 0, 1, AlphaMode::opaque), 0.5f}},
         {0.75 * 255, 0, 0.25 * 255}},
        {"half of blue over half of green over red",
         {{unlitOf(0, 0, 1, 0.5f, AlphaMode::blend), 0.0f},
          {unlitOf(0, 1, 0, 0.5f, AlphaMode::blend), 0.25f},
          {unlitOf(1, 0, 0, 1, AlphaMode::opaque), 0.5f}},
         {0.25 * 255, 0.25 * 255, 0.5 * 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportedModel model;
        for (const Layer& layer : c.layers) {
            model.materials.push_back(layer.material);
            addQuad(model, layer.z, static_cast<int>(model.materials.size()) - 1);
        }
        const std::array<int, 3> centre = at(draw(std::move(model)), 0.5, 0.5);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(centre[channel], c.expected[channel], 2.0) << "channel " << channel;
    }
}

// A blended part leaves the depth alone and the state as it found it: a solid quad behind a
// blended one drawn in a later frame still shows through.
TEST_F(ShadedAlpha, BlendingIsPutBackAfterTheFrame) {
    constexpr GLenum GL_DEPTH_WRITEMASK = 0x0B72;
    ImportedModel model;
    model.materials.push_back(unlitOf(0, 0, 1, 0.5f, AlphaMode::blend));
    addQuad(model, 0.0f, 0);
    draw(std::move(model));
    GLboolean depthWrites = 0;
    using IsEnabled = GLboolean(APIENTRY*)(GLenum);
    using GetBooleanv = void(APIENTRY*)(GLenum, GLboolean*);
    gl->query<GetBooleanv>("glGetBooleanv")(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, 1);
    EXPECT_EQ(gl->query<IsEnabled>("glIsEnabled")(glc::GL_BLEND), 0);
    EXPECT_EQ(gl->query<IsEnabled>("glIsEnabled")(glc::GL_CULL_FACE), 1);
}

TEST_F(ShadedAlpha, ACutOutIsCutAtItsCutoff) {
    struct Case {
        const char* name;
        float alpha;
        float cutoff;
        bool shows;
    };
    const Case cases[] = {
        {"under the cutoff", 0.45f, 0.5f, false},
        {"over the cutoff", 0.55f, 0.5f, true},
        {"under a low cutoff", 0.15f, 0.2f, false},
        {"over a low cutoff", 0.25f, 0.2f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportedModel model;
        model.materials.push_back(unlitOf(1, 1, 1, c.alpha, AlphaMode::mask, c.cutoff));
        addQuad(model, 0.0f, 0);
        const std::array<int, 3> centre = at(draw(std::move(model)), 0.5, 0.5);
        // Shown whole, not blended: a cut-out is opaque where it is not cut.
        EXPECT_EQ(centre[0], c.shows ? 255 : 0);
    }
}

}  // namespace
