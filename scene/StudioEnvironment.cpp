// The neutral studio, its diffuse light and its reflections, worked out on the CPU once.
#include "scene/StudioEnvironment.h"

#include <cmath>
#include <cstddef>

namespace {

constexpr double pi = 3.14159265358979323846;

float smoothstep(float edge0, float edge1, float x) {
    float t = (x - edge0) / (edge1 - edge0);
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return t * t * (3.0f - 2.0f * t);
}

void normalize(float v[3]) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i) v[i] /= length;
}

// The nine real spherical harmonics, in the order the shader sums them.
void shBasis(const float d[3], double y[9]) {
    const double x = d[0], yy = d[1], z = d[2];
    y[0] = 0.282095;
    y[1] = 0.488603 * yy;
    y[2] = 0.488603 * z;
    y[3] = 0.488603 * x;
    y[4] = 1.092548 * x * yy;
    y[5] = 1.092548 * yy * z;
    y[6] = 0.315392 * (3.0 * z * z - 1.0);
    y[7] = 1.092548 * x * z;
    y[8] = 0.546274 * (x * x - yy * yy);
}

// Radiance projected on the harmonics, then turned into the light on a diffuse surface
// (the cosine lobe's bands: pi, 2 pi / 3, pi / 4) over pi.
void projectDiffuse(const StudioEnvironment& studio, bool withBoxes, float out[9][3]) {
    // Rows of latitude by columns of longitude: fine enough for lobes this soft.
    constexpr int rows = 48;
    constexpr int columns = 96;
    double sum[9][3] = {};
    for (int row = 0; row < rows; ++row) {
        const double theta = (row + 0.5) * pi / rows;
        const double weight = std::sin(theta) * (pi / rows) * (2.0 * pi / columns);
        for (int column = 0; column < columns; ++column) {
            const double phi = (column + 0.5) * 2.0 * pi / columns;
            const float d[3] = {static_cast<float>(std::sin(theta) * std::cos(phi)),
                                static_cast<float>(std::cos(theta)),
                                static_cast<float>(std::sin(theta) * std::sin(phi))};
            float radiance[3];
            studioRadiance(studio, d, withBoxes, radiance);
            double basis[9];
            shBasis(d, basis);
            for (int i = 0; i < 9; ++i) {
                for (int c = 0; c < 3; ++c) sum[i][c] += radiance[c] * basis[i] * weight;
            }
        }
    }
    const double band[9] = {1.0, 2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 0.25, 0.25, 0.25, 0.25, 0.25};
    for (int i = 0; i < 9; ++i) {
        for (int c = 0; c < 3; ++c) out[i][c] = static_cast<float>(sum[i][c] * band[i]);
    }
}

// The light the harmonics give along n, as the shader sums them.
void shLight(const float sh[9][3], const float n[3], float light[3]) {
    double basis[9];
    shBasis(n, basis);
    for (int c = 0; c < 3; ++c) {
        double sum = 0.0;
        for (int i = 0; i < 9; ++i) sum += sh[i][c] * basis[i];
        light[c] = static_cast<float>(sum);
    }
}

}  // namespace

void studioRadiance(const StudioEnvironment& studio, const float d[3], bool withBoxes,
                    float radiance[3]) {
    // The same blend of sky, horizon and floor as the shader's.
    for (int c = 0; c < 3; ++c) {
        radiance[c] = d[1] >= 0.0f ? studio.horizon[c] + (studio.sky[c] - studio.horizon[c]) *
                                                             smoothstep(0.0f, 0.7f, d[1])
                                   : studio.horizon[c] + (studio.ground[c] - studio.horizon[c]) *
                                                             smoothstep(0.0f, 0.25f, -d[1]);
    }
    if (!withBoxes) return;
    for (const StudioBox& box : studio.boxes) {
        const float cosine =
            box.direction[0] * d[0] + box.direction[1] * d[1] + box.direction[2] * d[2];
        const float falloff = std::exp(box.sharpness * (cosine - 1.0f));
        for (int c = 0; c < 3; ++c) radiance[c] += box.radiance[c] * falloff;
    }
}

StudioEnvironment makeStudio() {
    StudioEnvironment studio = {
        .sky = {0.42f, 0.43f, 0.45f},
        .horizon = {0.30f, 0.30f, 0.30f},
        .ground = {0.11f, 0.11f, 0.11f},
        .boxes =
            {
                // A large soft box above the viewer's left, the key light's own.
                {.direction = {-0.55f, 0.6f, -0.58f},
                 .sharpness = 9.0f,
                 .radiance = {2.4f, 2.4f, 2.4f}},
                // A strip to the right, level with the model.
                {.direction = {0.9f, 0.1f, -0.3f},
                 .sharpness = 24.0f,
                 .radiance = {2.0f, 2.0f, 2.0f}},
                // A rim light above and behind the model.
                {.direction = {0.1f, 0.75f, 0.65f},
                 .sharpness = 14.0f,
                 .radiance = {1.6f, 1.6f, 1.6f}},
            },
        .diffuseSh = {},
        .skySh = {},
    };
    for (StudioBox& box : studio.boxes) normalize(box.direction);
    projectDiffuse(studio, true, studio.diffuseSh);
    projectDiffuse(studio, false, studio.skySh);
    return studio;
}

void studioReflection(const StudioEnvironment& studio, const float r[3], float roughness,
                      float radiance[3]) {
    const float a = std::fmax(roughness * roughness, 0.002f);
    const double lobe = 2.0 / (static_cast<double>(a) * a);
    const double lobeNorm = lobe / (2.0 * pi * (1.0 - std::exp(-2.0 * lobe)));
    float sky[3];
    float blurred[3];
    studioRadiance(studio, r, false, sky);
    shLight(studio.skySh, r, blurred);
    const float blend = std::fmin(std::fmax(roughness * 1.3f, 0.0f), 1.0f);
    for (int c = 0; c < 3; ++c) radiance[c] = sky[c] + (blurred[c] - sky[c]) * blend;
    for (const StudioBox& box : studio.boxes) {
        const double lambda = box.sharpness;
        const double m[3] = {lambda * box.direction[0] + lobe * r[0],
                             lambda * box.direction[1] + lobe * r[1],
                             lambda * box.direction[2] + lobe * r[2]};
        const double dm = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
        // The two lobes' product integrated over the sphere, with the exponent's large terms
        // cancelled before exp so that a sharp lobe stays finite.
        const double overlap =
            2.0 * pi * std::exp(dm - lambda - lobe) * (1.0 - std::exp(-2.0 * dm)) / dm;
        for (int c = 0; c < 3; ++c)
            radiance[c] += static_cast<float>(box.radiance[c] * overlap * lobeNorm);
    }
}

void cubeTexelDirection(int face, int column, int row, int size, float d[3]) {
    const float s = 2.0f * (static_cast<float>(column) + 0.5f) / static_cast<float>(size) - 1.0f;
    const float t = 2.0f * (static_cast<float>(row) + 0.5f) / static_cast<float>(size) - 1.0f;
    // GL's table: the major axis picks the face, and s and t run across it this way.
    switch (face) {
        case 0:
            d[0] = 1.0f, d[1] = -t, d[2] = -s;
            break;
        case 1:
            d[0] = -1.0f, d[1] = -t, d[2] = s;
            break;
        case 2:
            d[0] = s, d[1] = 1.0f, d[2] = t;
            break;
        case 3:
            d[0] = s, d[1] = -1.0f, d[2] = -t;
            break;
        case 4:
            d[0] = s, d[1] = -t, d[2] = 1.0f;
            break;
        default:
            d[0] = -s, d[1] = -t, d[2] = -1.0f;
            break;
    }
    normalize(d);
}

StudioReflections prefilterReflections(const StudioEnvironment& studio) {
    StudioReflections reflections;
    for (int level = 0; level < StudioReflections::levelCount; ++level) {
        const int size = StudioReflections::sizeOf(level);
        const float roughness =
            static_cast<float>(level) / static_cast<float>(StudioReflections::levelCount - 1);
        std::vector<float>& texels = reflections.levels[level];
        texels.resize(static_cast<std::size_t>(StudioReflections::faceCount) * size * size * 3);
        float* out = texels.data();
        for (int face = 0; face < StudioReflections::faceCount; ++face) {
            for (int row = 0; row < size; ++row) {
                for (int column = 0; column < size; ++column, out += 3) {
                    float d[3];
                    cubeTexelDirection(face, column, row, size, d);
                    studioReflection(studio, d, roughness, out);
                }
            }
        }
    }
    return reflections;
}
