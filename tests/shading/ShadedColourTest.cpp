// The viewer's shading's colours: linear light encoded to sRGB, colour pictures decoded from
// it, vertex colours, emission, and a lit surface's brightness, diffuse and metal.
#include <gtest/gtest.h>

#include "tests/support/ShadedScene.h"

using namespace testing_support;

namespace {

struct ColourCase {
    const char* name;
    ModelMaterial material;
    // A picture of one grey level as the base colour, or none (< 0).
    int pictureGrey;
    // The centre's channels at least and at most.
    std::array<int, 3> low, high;
};

ModelMaterial unlitOf(float r, float g, float b) {
    ModelMaterial m;
    m.baseColor[0] = r;
    m.baseColor[1] = g;
    m.baseColor[2] = b;
    m.unlit = true;
    return m;
}

ModelMaterial litOf(float grey, float metallic, float roughness) {
    ModelMaterial m;
    m.baseColor[0] = m.baseColor[1] = m.baseColor[2] = grey;
    m.metallic = metallic;
    m.roughness = roughness;
    return m;
}

ModelMaterial emissiveOnly() {
    ModelMaterial m = litOf(0.0f, 0.0f, 1.0f);
    m.emissive[0] = 0.8f;
    m.emissive[1] = 0.4f;
    m.emissive[2] = 0.1f;
    return m;
}

class ShadedColour : public ShadedScene {};

TEST_F(ShadedColour, EachMaterialShowsItsColour) {
    const ColourCase cases[] = {
        // Linear 0.5 is sRGB 188: no light, no tone mapping.
        {"unlit linear grey", unlitOf(0.5f, 0.5f, 0.5f), -1, {187, 187, 187}, {189, 189, 189}},
        // A picture is painted in sRGB: 188 read as linear 0.5 and written back as 188.
        {"unlit picture of sRGB 188", unlitOf(1, 1, 1), 188, {187, 187, 187}, {189, 189, 189}},
        {"unlit colour", unlitOf(1.0f, 0.0f, 0.214f), -1, {254, 0, 126}, {255, 1, 128}},
        // Lit from the viewer's upper left and the studio: light, short of white.
        {"white diffuse", litOf(1.0f, 0.0f, 1.0f), -1, {170, 170, 170}, {248, 248, 248}},
        // Metal shows what the studio reflects, not black.
        {"polished metal", litOf(0.9f, 1.0f, 0.2f), -1, {60, 60, 60}, {250, 250, 250}},
        {"emission alone", emissiveOnly(), -1, {120, 50, 5}, {255, 200, 120}},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        ImportedModel model;
        model.materials.push_back(c.material);
        if (c.pictureGrey >= 0) {
            const auto grey = static_cast<unsigned char>(c.pictureGrey);
            model.images.push_back(makePicture(4, 4, [&](int, int) {
                return std::array<unsigned char, 4>{grey, grey, grey, 255};
            }));
            model.materials[0].baseColorTexture.image = 0;
        }
        addQuad(model, 0.0f, 0);
        const std::array<int, 3> centre = at(draw(std::move(model)), 0.5, 0.5);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_GE(centre[channel], c.low[channel]) << "channel " << channel;
            EXPECT_LE(centre[channel], c.high[channel]) << "channel " << channel;
        }
    }
}

// Each corner's colour multiplies the base colour: red on the left, green on the right.
TEST_F(ShadedColour, VertexColoursShow) {
    ImportedModel model;
    model.materials.push_back(unlitOf(1, 1, 1));
    addQuad(model, 0.0f, 0);
    model.extraKinds.colours = true;
    for (const ModelVertex& v : model.vertices) {
        ModelVertexExtra extra{};
        const bool left = v.x < 0;
        extra.colour[0] = left ? 65535 : 0;
        extra.colour[1] = left ? 0 : 65535;
        extra.colour[2] = 0;
        extra.colour[3] = 65535;
        model.extras.push_back(extra);
    }
    const FramePixels frame = draw(std::move(model));
    const std::array<int, 3> left = at(frame, 0.15, 0.5);
    const std::array<int, 3> right = at(frame, 0.85, 0.5);
    EXPECT_GT(left[0], 200);
    EXPECT_LT(left[1], 120);
    EXPECT_GT(right[1], 200);
    EXPECT_LT(right[0], 120);
    EXPECT_EQ(left[2], 0);
}

// A metal sphere's highlights: its pixels run from dark to bright, the studio's boxes in it.
TEST_F(ShadedColour, APolishedMetalSphereShowsTheStudiosHighlights) {
    ImportedModel model;
    model.materials.push_back(litOf(0.95f, 1.0f, 0.2f));
    constexpr int rings = 32, segments = 64;
    for (int r = 0; r <= rings; ++r) {
        const float theta = 3.14159265f * r / rings;
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2 * 3.14159265f * s / segments;
            ModelVertex v{};
            v.nx = std::sin(theta) * std::cos(phi);
            v.ny = std::cos(theta);
            v.nz = std::sin(theta) * std::sin(phi);
            v.x = v.nx;
            v.y = v.ny;
            v.z = v.nz;
            model.vertices.push_back(v);
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a = r * (segments + 1) + s, b = a + segments + 1;
            // Clockwise seen from outside, in the program's left-handed frame.
            for (const std::uint32_t i : {a, a + 1, b, a + 1, b + 1, b}) model.indices.push_back(i);
        }
    }
    model.parts.push_back({0, static_cast<std::uint32_t>(model.indices.size()), 0});
    const FramePixels frame = draw(std::move(model));
    int brightest = 0, darkest = 255, lit = 0;
    for (std::size_t p = 0; p < frame.rgb.size(); p += 3) {
        const int value = frame.rgb[p];
        if (value == 0) continue;
        ++lit;
        brightest = std::max(brightest, value);
        darkest = std::min(darkest, value);
    }
    EXPECT_GT(lit, side * side / 4) << "the sphere is drawn, from outside";
    EXPECT_GT(brightest, 200) << "a box's highlight";
    EXPECT_LT(darkest, brightest - 100);
}

}  // namespace
