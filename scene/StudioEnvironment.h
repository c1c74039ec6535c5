// The studio the viewer's shading lights a model in, made by the program at start: a sky
// over a floor and a few soft boxes around the viewer, and what they cast on a diffuse
// surface, worked out once as nine spherical harmonics.
#pragma once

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
