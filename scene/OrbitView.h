// The view the user moves: an eye that turns about a target point at some distance from
// it, and the first, framed view it goes back to. Arithmetic only: the camera is fed
// from it (position, and rotation in degrees, pitch about x and yaw about y).
#pragma once

#include "math/Vec3.h"

// The first view as the user asked for it: turned about the vertical axis, raised, brought
// nearer; what is not given stays as framed.
struct FirstView {
    float azimuth = 0.0f;  // degrees, as far as a drag to the right turns the view
    bool elevationGiven = false;
    float elevation = 0.0f;  // degrees the eye stands above the target, looking down at it
    float zoom = 1.0f;       // the framed distance divided by this: > 1 nearer
    bool operator==(const FirstView&) const = default;
};

class OrbitView {
public:
    // A drag turns the view by the same angle whatever the window's size.
    static constexpr float degreesPerPixel = 0.4f;
    static constexpr float degreesPerStep = 15.0f;
    // Short of the poles, where the eye's up would turn over.
    static constexpr float pitchLimit = 85.0f;
    // One wheel notch forward brings the eye this share of its distance closer.
    static constexpr int wheelNotch = 120;
    static constexpr double notchFactor = 0.9;
    // The eye stays outside the model's sphere, and no farther than a multiple of home.
    static constexpr float nearestOfRadius = 1.1f;
    static constexpr float farthestOfHome = 8.0f;

    // The first view: the eye `distance` from target, looking at it along +z turned down by
    // `pitchDegrees` (0: straight along +z, from -z), at a model whose sphere about the
    // target has this radius. The view goes there.
    void setHome(Vec3 target, float distance, float radius, float pitchDegrees = 0.0f);
    // Every home set from now on is this first view's: the turn and the height in place of
    // the framed ones, the distance divided by the zoom within the eye's nearest and
    // farthest of the framed distance.
    void chooseFirstView(const FirstView& chosen) { first = chosen; }
    const FirstView& firstView() const { return first; }
    void reset() { now = home; }
    // The first view seen from another distance (the window took another shape): the view
    // now moves with it, as near or far against it as it was, so that the model keeps its
    // share of the window.
    void refitHome(float distance);

    // Drag right: the eye goes left about the target, so the model turns right; drag
    // down: the eye rises and looks down on it.
    void orbit(int dx, int dy);
    // One step a unit, as the drag would turn it (up: as a drag upwards).
    void turnStep(int right, int up);
    // Forward (> 0) is closer.
    void zoom(int wheelDelta);
    // The target moves in the view plane so that what sits at its depth follows the
    // cursor: a pixel is 2 * distance * tan(fov / 2) / height at that depth.
    void pan(int dx, int dy, float fieldOfView, int viewportHeight);

    bool isAtHome() const;
    // Distance and target as at home (only the turn may differ): the model spans the
    // same depths before the eye.
    bool keepsHomeDepths() const;
    // How far from the target the model reaches: its radius, and as far again as the
    // target has been moved off its centre.
    float reach() const;
    Vec3 eye() const;
    Vec3 target() const { return now.target; }
    float yaw() const { return now.yaw; }      // degrees, about +y
    float pitch() const { return now.pitch; }  // degrees, about +x; > 0 looks down
    float distance() const { return now.distance; }
    float homeDistance() const { return home.distance; }
    float nearestDistance() const;
    float farthestDistance() const;
    // A direction in the view's frame (x right, y up, z forward) turned into the world's.
    Vec3 toWorld(Vec3 inView) const;

private:
    struct State {
        Vec3 target = {0.0f, 0.0f, 0.0f};
        float yaw = 0.0f;
        float pitch = 0.0f;
        float distance = 1.0f;
    };

    void turn(float yawDegrees, float pitchDegrees);

    FirstView first;
    State home;
    State now;
    float radius = 0.0f;
};
