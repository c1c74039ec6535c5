// The viewer's shading's maps: each sampled through its own sampler's wrap, and a normal
// map's relief shown under a light at an angle, with the vertices' tangents or without.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/ShadedScene.h"

using namespace testing_support;

namespace {

class ShadedMaps : public ShadedScene {};

ModelSampler sharp(ModelSampler::Wrap wrap) {
    ModelSampler s;
    s.wrapS = wrap;
    s.wrapT = wrap;
    s.nearestMagnify = true;
    s.minify = ModelSampler::Minify::nearest;
    return s;
}

// A picture black on its left half and white on its right, across u from 0 to 2: past 1 a
// clamp stays white, a mirror comes back to black, a repeat starts black again.
TEST_F(ShadedMaps, EachWrapSamplesPastTheEdgeAsItShould) {
    struct Case {
        const char* name;
        ModelSampler::Wrap wrap;
        int justPastTheEdge;  // u 1.1
        int farPastTheEdge;   // u 1.9
    };
    const Case cases[] = {
        {"clamp", ModelSampler::Wrap::clampToEdge, 255, 255},
        {"mirror", ModelSampler::Wrap::mirroredRepeat, 255, 0},
        {"repeat", ModelSampler::Wrap::repeat, 0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportedModel model;
        ModelMaterial material;
        material.unlit = true;
        material.baseColorTexture.image = 0;
        material.baseColorTexture.sampler = sharp(c.wrap);
        model.materials.push_back(material);
        model.images.push_back(makePicture(2, 1, [](int x, int) {
            const unsigned char v = x == 0 ? 0 : 255;
            return std::array<unsigned char, 4>{v, v, v, 255};
        }));
        addQuad(model, 0.0f, 0, 2.0f);
        const FramePixels frame = draw(std::move(model));
        // The quad spans 0.1 to 0.9 of the frame: u 1.1 and 1.9 of 2.
        EXPECT_EQ(at(frame, 0.1 + 0.8 * 0.55, 0.5)[0], c.justPastTheEdge);
        EXPECT_EQ(at(frame, 0.1 + 0.8 * 0.95, 0.5)[0], c.farPastTheEdge);
    }
}

// One picture on two parts with two samplers: each part wraps its own way.
TEST_F(ShadedMaps, APictureSampledTwoWaysIsSampledEachWay) {
    ImportedModel model;
    for (const ModelSampler::Wrap wrap :
         {ModelSampler::Wrap::clampToEdge, ModelSampler::Wrap::mirroredRepeat}) {
        ModelMaterial material;
        material.unlit = true;
        material.baseColorTexture.image = 0;
        material.baseColorTexture.sampler = sharp(wrap);
        model.materials.push_back(material);
    }
    model.images.push_back(makePicture(2, 1, [](int x, int) {
        const unsigned char v = x == 0 ? 0 : 255;
        return std::array<unsigned char, 4>{v, v, v, 255};
    }));
    // The clamped quad in front on the left half, the mirrored one behind filling the rest.
    addQuad(model, 0.5f, 1, 2.0f);
    addQuad(model, 0.0f, 0, 2.0f);
    for (std::size_t i = 4; i < 8; ++i) {
        model.vertices[i].x = model.vertices[i].x * 0.5f - 0.5f;
    }
    const FramePixels frame = draw(std::move(model));
    // The clamped quad (frame 0.1 to 0.5) at u 1.9: white. The mirrored one behind spans
    // about 0.155 to 0.845 of the frame: white from u 1 to 1.5, black past it.
    EXPECT_EQ(at(frame, 0.1 + 0.4 * 0.95, 0.5)[0], 255);
    EXPECT_EQ(at(frame, 0.6, 0.5)[0], 255);
    EXPECT_EQ(at(frame, 0.78, 0.5)[0], 0) << "mirrored, not clamped";
}

// A normal map of ridges running up the picture: lit from the side, the ridges' slopes face
// towards and away from the light in turn, so the pixels across them differ; a flat map
// leaves the plane even.
TEST_F(ShadedMaps, ANormalMappedPlaneShowsItsRelief) {
    struct Case {
        const char* name;
        bool ridges;
        bool tangents;
    };
    const Case cases[] = {
        {"ridges, tangents from the screen", true, false},
        {"ridges, the vertices' tangents", true, true},
        {"a flat map", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportedModel model;
        ModelMaterial material;
        material.baseColor[0] = material.baseColor[1] = material.baseColor[2] = 0.8f;
        material.normalTexture.image = 0;
        model.materials.push_back(material);
        constexpr int width = 32;
        model.images.push_back(makePicture(width, 4, [&](int x, int) {
            // A tilt of the normal in x: +0.7 and -0.7 in turn, four texels each.
            const double tilt = c.ridges ? ((x / 4) % 2 == 0 ? 0.7 : -0.7) : 0.0;
            const double z = std::sqrt(1 - tilt * tilt);
            return std::array<unsigned char, 4>{
                static_cast<unsigned char>(std::lround((tilt * 0.5 + 0.5) * 255)), 128,
                static_cast<unsigned char>(std::lround((z * 0.5 + 0.5) * 255)), 255};
        }));
        addQuad(model, 0.0f, 0);
        if (c.tangents) {
            model.extraKinds.tangents = true;
            for (std::size_t i = 0; i < model.vertices.size(); ++i) {
                ModelVertexExtra extra{};
                // Along u (x), the bitangent w cross(n, t) then along the picture's up (+y).
                extra.tangent[0] = 1;
                extra.tangent[3] = -1;
                model.extras.push_back(extra);
            }
        }
        // The light travels to the right, grazing the plane.
        const FramePixels frame = draw(std::move(model), {0.9f, 0.0f, 0.43588989f});
        int low = 255, high = 0;
        for (double x = 0.2; x < 0.8; x += 0.01) {
            const int value = at(frame, x, 0.5)[1];
            low = std::min(low, value);
            high = std::max(high, value);
        }
        if (c.ridges) {
            EXPECT_GT(high - low, 40) << "low " << low << ", high " << high;
        } else {
            EXPECT_LT(high - low, 12) << "low " << low << ", high " << high;
        }
    }
}

}  // namespace
