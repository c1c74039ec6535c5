// The studio the viewer's shading lights a model in, made by the program at start: a sky
// over a floor and a few soft boxes around the viewer, what they cast on a diffuse surface,
// worked out once as nine spherical harmonics, and what they reflect through each roughness,
// worked out once into the levels of a small cube map.
#pragma once

#include <vector>

// Directions are in the view's frame: x right, y up, the viewer looking along +z, so a box
// with a negative z is behind the viewer and lights what the viewer sees.
struct StudioBox {
    float direction[3];  // unit, towards the box
    float sharpness;     // of its spherical Gaussian: larger is a smaller box
    float radiance[3];   // at its centre, linear
};

struct StudioEnvironment {
    // Three, the shader's sharpnesses being one vec3.
    static constexpr int boxCount = 3;
    float sky[3];
    float horizon[3];
    float ground[3];
    StudioBox boxes[boxCount];
    // The light on a diffuse surface facing n, over pi (so times the albedo it is what the
    // surface gives back): the whole studio, and the sky and floor alone (what a rough
    // surface reflects of them).
    float diffuseSh[9][3];
    float skySh[9][3];
};

// The neutral studio, with its harmonics integrated over the sphere.
StudioEnvironment makeStudio();

// The studio's radiance along a unit direction, as the shading sees it unblurred.
void studioRadiance(const StudioEnvironment& studio, const float direction[3], bool withBoxes,
                    float radiance[3]);

// What the studio reflects along a unit direction through a lobe of this roughness: each
// box's Gaussian convolved with the lobe's, exactly; the sky blurred towards its diffuse
// light.
void studioReflection(const StudioEnvironment& studio, const float direction[3], float roughness,
                      float radiance[3]);

// The studio's reflections laid out as a cube map's levels, level k holding roughness
// k / (levelCount - 1), each level half the size of the one before: a rough lobe is wide, so
// its level needs few texels, and the shader reads a roughness between two levels as the
// blend of both. Faces in GL's order (+x, -x, +y, -y, +z, -z), rows from the face's t = 0,
// RGB floats.
struct StudioReflections {
    // Fine enough for the sharpest box's highlight on a polished metal, a few texels across.
    static constexpr int baseSize = 64;
    // Down to 4 x 4: the roughest lobe is still wider than a texel there.
    static constexpr int levelCount = 5;
    static constexpr int faceCount = 6;
    static constexpr int sizeOf(int level) { return baseSize >> level; }
    // levels[k] holds the six faces of level k, one after another.
    std::vector<float> levels[levelCount];
};

StudioReflections prefilterReflections(const StudioEnvironment& studio);

// The unit direction through the centre of texel (column, row) of a face of size texels, as
// GL picks a cube map's face and place for a direction.
void cubeTexelDirection(int face, int column, int row, int size, float direction[3]);
