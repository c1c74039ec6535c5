// The lights a model file brings (KHR_lights_punctual): which of them the viewer's shading
// takes, how bright they are made for the viewer's exposure, and where they stand in a frame.
#pragma once

#include <cstddef>
#include <vector>

#include "import/ModelMotion.h"
#include "math/Mat4.h"
#include "scene/Framing.h"

// The shader lights a pixel with this many of a model's lights at most.
inline constexpr std::size_t maxFileLights = 8;

// Which of a model's lights are shown, and at what exposure: chosen once for the model, from
// its rest pose.
struct FileLighting {
    // Into the model's lights, brightest first: every light, or the maxFileLights brightest.
    std::vector<std::size_t> kept;
    // What the file's intensities are multiplied by: 1, as a reference viewer shows them, but
    // for lights so strong at the model (a scene exported in physical watts) that a white
    // surface would burn out, which are brought down to a bright day's light.
    float exposure = 1.0f;
    // How many lights that bring light were past the bound, and so are not shown.
    std::size_t leftOut = 0;
    bool any() const { return !kept.empty(); }
};

// How much light a light brings to the model's sphere in the rest pose, by which the brightest
// are kept: lux for a directional light, candela over the squared distance from the sphere's
// centre (no nearer than its surface) for the others; its brightest colour channel's. A light
// whose node is not in worlds, or whose numbers are not finite, brings none.
double lightAtModel(const ModelLight& light, const std::vector<Mat4>& worlds,
                    const ModelSphere& sphere);

// The lights a frame is lit with, the brightest first, and the exposure they are shown at.
FileLighting chooseFileLights(const std::vector<ModelLight>& lights,
                              const std::vector<Mat4>& worlds, const ModelSphere& sphere);

// The kept lights as the shader takes them, in the view's frame.
struct ShaderLights {
    enum Kind : int { directional = 0, point = 1, spot = 2 };
    int count = 0;
    int kind[maxFileLights] = {};
    // Colour times intensity times exposure: a directional light's radiance, a point's or a
    // spot's at a unit's distance.
    float radiance[maxFileLights][3] = {};
    float position[maxFileLights][3] = {};
    // The way it shines, unit.
    float direction[maxFileLights][3] = {};
    // 0 for no range.
    float range[maxFileLights] = {};
    // A spot's cone as a scale and an offset of the cosine of the angle off its axis, so that
    // scale * cos + offset is 1 at the inner cone and 0 at the outer.
    float cone[maxFileLights][2] = {};
};

// Each kept light where its node's world (from worlds) puts it in the model, moved by
// modelToFrame (the model's offset and turn) and seen through view.
ShaderLights placeFileLights(const std::vector<ModelLight>& lights, const FileLighting& lighting,
                             const std::vector<Mat4>& worlds, const Mat4& modelToFrame,
                             const Mat4& view);
