// Choosing, exposing and placing a model's own lights.
#include "scene/FileLights.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "math/MatrixBuilders.h"

namespace {

// The most light, summed over the kept lights at the model, that is shown as the file says:
// a white surface square to it all would be lit some three times past white, which the tone
// mapping still shows short of burning out. Blender's physical export gives a lamp of a
// thousand watts some four thousand candela, a hundred times this at a few metres.
constexpr double brightestShown = 10.0;

bool finite3(const float (&v)[3]) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

float brightestChannel(const ModelLight& light) {
    return std::max({light.colour[0], light.colour[1], light.colour[2], 0.0f});
}

bool usable(const ModelLight& light, const std::vector<Mat4>& worlds) {
    return light.node >= 0 && std::size_t(light.node) < worlds.size() &&
           std::isfinite(light.intensity) && light.intensity > 0.0f && finite3(light.colour) &&
           std::isfinite(light.range) && std::isfinite(light.innerCone) &&
           std::isfinite(light.outerCone);
}

// Row r of m's 3 x 3 part, made unit; +z where it has no length.
void unitRow(const Mat4& m, int row, float (&out)[3]) {
    const double x = m.m[4 * row], y = m.m[4 * row + 1], z = m.m[4 * row + 2];
    const double length = std::sqrt(x * x + y * y + z * z);
    if (!(length > 1e-20) || !std::isfinite(length)) {
        out[0] = 0.0f;
        out[1] = 0.0f;
        out[2] = 1.0f;
        return;
    }
    out[0] = static_cast<float>(x / length);
    out[1] = static_cast<float>(y / length);
    out[2] = static_cast<float>(z / length);
}

}  // namespace

double lightAtModel(const ModelLight& light, const std::vector<Mat4>& worlds,
                    const ModelSphere& sphere) {
    if (!usable(light, worlds)) return 0.0;
    const double strength = double(light.intensity) * brightestChannel(light);
    if (light.kind == ModelLight::Kind::directional) return strength;
    const float* place = &worlds[std::size_t(light.node)].m[12];
    const double dx = place[0] - sphere.centre.x;
    const double dy = place[1] - sphere.centre.y;
    const double dz = place[2] - sphere.centre.z;
    const double radius = std::max<double>(sphere.radius, 1e-6);
    const double squared = std::max(dx * dx + dy * dy + dz * dz, radius * radius);
    if (!std::isfinite(squared)) return 0.0;
    return strength / squared;
}

FileLighting chooseFileLights(const std::vector<ModelLight>& lights,
                              const std::vector<Mat4>& worlds, const ModelSphere& sphere) {
    FileLighting lighting;
    std::vector<std::pair<double, std::size_t>> ranked;
    ranked.reserve(lights.size());
    for (std::size_t i = 0; i < lights.size(); ++i) {
        if (usable(lights[i], worlds))
            ranked.push_back({lightAtModel(lights[i], worlds, sphere), i});
    }
    // The brightest first; of two as bright, the one the file gives first.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    if (ranked.size() > maxFileLights) {
        lighting.leftOut = ranked.size() - maxFileLights;
        ranked.resize(maxFileLights);
    }
    double total = 0.0;
    for (const auto& [light, index] : ranked) {
        lighting.kept.push_back(index);
        total += light;
    }
    if (total > brightestShown) lighting.exposure = static_cast<float>(brightestShown / total);
    return lighting;
}

ShaderLights placeFileLights(const std::vector<ModelLight>& lights, const FileLighting& lighting,
                             const std::vector<Mat4>& worlds, const Mat4& modelToFrame,
                             const Mat4& view) {
    ShaderLights placed;
    const Mat4 toView = multiply(modelToFrame, view);
    for (const std::size_t index : lighting.kept) {
        if (placed.count == int(maxFileLights)) break;
        if (index >= lights.size()) continue;
        const ModelLight& light = lights[index];
        if (!usable(light, worlds)) continue;
        const int slot = placed.count++;
        const Mat4 where = multiply(worlds[std::size_t(light.node)], toView);
        placed.kind[slot] = light.kind == ModelLight::Kind::directional ? ShaderLights::directional
                            : light.kind == ModelLight::Kind::point     ? ShaderLights::point
                                                                        : ShaderLights::spot;
        for (int c = 0; c < 3; ++c) {
            placed.radiance[slot][c] =
                std::max(light.colour[c], 0.0f) * light.intensity * lighting.exposure;
            placed.position[slot][c] = where.m[12 + c];
        }
        // A node's light shines down its +z.
        unitRow(where, 2, placed.direction[slot]);
        placed.range[slot] = light.range > 0.0f ? light.range : 0.0f;
        const double outer = std::clamp<double>(light.outerCone, 0.0, 1.5707963);
        const double inner = std::clamp<double>(light.innerCone, 0.0, outer);
        const double scale = 1.0 / std::max(0.001, std::cos(inner) - std::cos(outer));
        placed.cone[slot][0] = static_cast<float>(scale);
        placed.cone[slot][1] = static_cast<float>(-std::cos(outer) * scale);
    }
    return placed;
}
