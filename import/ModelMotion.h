// What makes a model move, and what it brings to be seen by and seen in: its animations,
// skins and morph targets, its cameras and lights. Every value is in the program's convention
// (see import/ImportedModel.h): a file's right-handed frame is mirrored in z on the way in,
// so a translation's z is negated and a rotation quaternion's x and y (S R S for S =
// diag(1, 1, -1)); scales stay as they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "math/Mat4.h"

// A node's local transform as its parts, for a node an animation may move: local = S R T
// (scale, then rotation, then translation, row vectors on the left). A reader fills these for
// every node of a model that has animations, from the file's own parts where it has them; a
// node whose file gives a matrix keeps that matrix and is never moved (glTF allows no
// animation of such a node).
struct TransformParts {
    float translation[3] = {0.0f, 0.0f, 0.0f};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // a unit quaternion, x y z w
    float scale[3] = {1.0f, 1.0f, 1.0f};
};

// The keys of one animated value: times in seconds, finite and increasing (two equal times
// are allowed, a jump), the first at or after 0; for each key its value of width floats
// (3 for a translation or scale, 4 for a rotation, a mesh's target count for morph weights).
// A cubic spline has three values a key, in this order: the in-tangent, the value, the
// out-tangent, each of width floats, tangents per second as glTF writes them.
struct AnimationSampler {
    enum class Interpolation { step, linear, cubicSpline };
    Interpolation interpolation = Interpolation::linear;
    std::uint32_t width = 0;
    std::vector<float> times;
    std::vector<float> values;  // times.size() * width, or * 3 * width for a cubic spline
};

// One value of one node that a sampler moves.
struct AnimationChannel {
    enum class Path { translation, rotation, scale, weights };
    Path path = Path::translation;
    int node = -1;     // into ImportedModel::nodes
    int sampler = -1;  // into the animation's samplers
};

struct ModelAnimation {
    // As the file names it; empty where it has no name (the caption then numbers it).
    std::string name;
    std::vector<AnimationSampler> samplers;
    std::vector<AnimationChannel> channels;
    // The last key's time over all its samplers: the length of one loop.
    float duration = 0.0f;
};

// The joints a skinned mesh bends with. A node that draws its mesh with a skin places its
// vertices by the joints alone: a vertex goes to sum over its four joints j of
// weight_j * (vertex * inverseBind[j] * world(joints[j])), the node's own transform not used.
struct ModelSkin {
    std::vector<int> joints;        // into ImportedModel::nodes
    std::vector<Mat4> inverseBind;  // one for each joint; the identity where the file has none
};

// Four joints of a vertex, into its node's skin's joints, with weights that sum to 1 (a
// reader normalises them; a vertex of no weight at all gets its first joint whole).
struct ModelVertexSkin {
    std::uint16_t joints[4];
    float weights[4];
};
static_assert(sizeof(ModelVertexSkin) == 24, "ModelVertexSkin must be packed");

// One vertex's move under one morph target.
struct ModelMorphDelta {
    float position[3];
    float normal[3];   // zero where the target moves no normals
    float tangent[3];  // zero where the target moves no tangents
};
static_assert(sizeof(ModelMorphDelta) == 36, "ModelMorphDelta must be packed");

// A mesh's morph targets: how many, and their weights where no animation sets them.
struct ModelMorphTargets {
    std::uint32_t targetCount = 0;
    std::vector<float> defaultWeights;  // targetCount of them
};

// Where a node's camera looks from: its node's world place, looking down the node's +z (the
// file's -z, mirrored), y up.
struct ModelCamera {
    std::string name;
    int node = -1;  // into ImportedModel::nodes
    bool orthographic = false;
    float yfov = 0.8f;               // radians, perspective
    float aspect = 0.0f;             // width over height; 0 where the file leaves it to the window
    float xmag = 1.0f, ymag = 1.0f;  // half the width and height seen, orthographic
    float znear = 0.1f;
    float zfar = 0.0f;  // 0 for none (an infinite perspective)
};

// A light a node carries (KHR_lights_punctual): at the node's world place, shining down the
// node's +z (the file's -z, mirrored). Colour linear; intensity in the file's units (lux for a
// directional light, candela for the others).
struct ModelLight {
    enum class Kind { directional, point, spot };
    Kind kind = Kind::directional;
    int node = -1;  // into ImportedModel::nodes
    float colour[3] = {1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    float range = 0.0f;  // 0 for none
    float innerCone = 0.0f;
    float outerCone = 0.7853982f;  // radians, a spot's
};
