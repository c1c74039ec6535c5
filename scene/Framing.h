// Where the eye stands to see a model of one's own whole: its size on the screen, and
// clip planes that fit it, whatever its size and the window's shape.
#pragma once

#include "import/ImportedModel.h"
#include "math/Vec3.h"

class AnimationPlayer;

// The sphere around a model's bounds: the model turns about the vertical axis through
// its centre, so the sphere holds it at every angle.
struct ModelSphere {
    Vec3 centre = {0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
    // The lowest drawn vertex's height, which the turn about the vertical axis keeps: where
    // the floor under the model lies.
    float bottom = 0.0f;
};

ModelSphere boundingSphere(const ImportedModel& model);
// The same for a model that moves, of its vertices where pose puts them: the nodes at their
// pose's places, the morph targets at its weights, a skinned node's vertices where its joints
// bend them (pose holds the model's animations and skins, taken from model).
ModelSphere posedSphere(const ImportedModel& model, const AnimationPlayer& pose);
// The sphere about the origin that holds the model at every turn about the origin: the
// program's own mesh turns where it was written.
ModelSphere sphereAboutOrigin(const ImportedModel& model);

// How a model is first seen. The program's own mesh as it was written: turned about the
// origin, from ten units back, under the lens's own planes and a light fixed in the world.
// Any other model fitted: turned about its centre, seen whole, lit from the viewer.
enum class FramingPolicy { asWritten, fitted };

struct ViewFraming {
    float eyeDistance;  // from the model's centre, along -z
    float nearPlane;
    float farPlane;
};

// Clip planes that hold a sphere of this radius whose centre lies this far ahead of the
// eye, at every turn of the model and wherever the sphere sits across the view.
struct ClipPlanes {
    float nearPlane;
    float farPlane;
};
ClipPlanes fitClipPlanes(double distance, double radius);

// The share of the window's smaller side the model's sphere takes on the first view.
inline constexpr float framedShare = 0.8f;

// How far, in degrees, the first view looks down on a model of one's own: enough to see a
// flat model lying in the horizontal plane, little enough that an upright one is seen from
// the front.
inline constexpr float framedPitch = 25.0f;

// The eye's distance and clip planes for a sphere of this radius seen through a vertical
// field of view (radians) on a window of this aspect (width / height).
ViewFraming frameSphere(float radius, float fieldOfView, float aspect);

// How large a point of the model is drawn, in pixels, on a target this many pixels high: a
// few pixels at any size, so that a cloud of points shows at the first framing, and no more
// than a few, so that one point does not hide its neighbours.
float pointSizeFor(int targetHeight);
