// The orbiting eye's arithmetic.
#include "scene/OrbitView.h"

#include <algorithm>
#include <cmath>

#include "math/Mat3.h"
#include "math/MatrixBuilders.h"

namespace {

// The eye's orientation as the camera builds it from the same degrees, so that the
// camera looks exactly along the line the eye was placed on.
Mat3 orientationOf(float yawDegrees, float pitchDegrees) {
    const float yaw = static_cast<float>(yawDegrees * DEG_TO_RAD);
    const float pitch = static_cast<float>(pitchDegrees * DEG_TO_RAD);
    return yawPitchRoll(yaw, pitch, 0.0f);
}

// Kept within one turn either way, so that a long drag never costs the angle precision.
float wrapDegrees(float degrees) {
    const float wrapped = std::remainder(degrees, 360.0f);
    return wrapped == 0.0f ? 0.0f : wrapped;
}

}  // namespace

void OrbitView::setHome(Vec3 target, float distance, float modelRadius, float pitchDegrees) {
    radius = modelRadius;
    const float pitch = first.elevationGiven ? first.elevation : pitchDegrees;
    // The bounds the wheel keeps the eye within, about the framed distance.
    home = {.target = target, .yaw = 0.0f, .pitch = 0.0f, .distance = distance};
    now = home;
    const float nearest = nearestDistance();
    const float farthest = farthestDistance();
    const double zoomed = first.zoom > 0.0f ? distance / static_cast<double>(first.zoom) : distance;
    home = {.target = target,
            .yaw = wrapDegrees(first.azimuth),
            .pitch = std::clamp(pitch, -pitchLimit, pitchLimit),
            .distance = first.zoom == 1.0f
                            ? distance
                            : std::clamp(static_cast<float>(zoomed), nearest, farthest)};
    now = home;
}

void OrbitView::refitHome(float distance) {
    if (!(distance > 0.0f) || home.distance == distance) return;
    const bool atHomeDistance = now.distance == home.distance;
    now.distance = atHomeDistance ? distance : now.distance * (distance / home.distance);
    home.distance = distance;
}

void OrbitView::orbit(int dx, int dy) {
    turn(static_cast<float>(dx) * degreesPerPixel, static_cast<float>(dy) * degreesPerPixel);
}

void OrbitView::turnStep(int right, int up) {
    turn(static_cast<float>(right) * degreesPerStep, -static_cast<float>(up) * degreesPerStep);
}

void OrbitView::turn(float yawDegrees, float pitchDegrees) {
    now.yaw = wrapDegrees(now.yaw + yawDegrees);
    now.pitch = std::clamp(now.pitch + pitchDegrees, -pitchLimit, pitchLimit);
}

void OrbitView::zoom(int wheelDelta) {
    const double notches = static_cast<double>(wheelDelta) / wheelNotch;
    const double distance = now.distance * std::pow(notchFactor, notches);
    now.distance = std::clamp(static_cast<float>(distance), nearestDistance(), farthestDistance());
}

void OrbitView::pan(int dx, int dy, float fieldOfView, int viewportHeight) {
    if (viewportHeight <= 0) return;
    const float perPixel =
        static_cast<float>(2.0 * now.distance * std::tan(fieldOfView / 2.0) / viewportHeight);
    const Vec3 right = toWorld({1.0f, 0.0f, 0.0f});
    const Vec3 up = toWorld({0.0f, 1.0f, 0.0f});
    // The cursor moves right and down (window y grows downwards): the eye moves left and
    // up, and the target with it.
    const float across = -static_cast<float>(dx) * perPixel;
    const float down = static_cast<float>(dy) * perPixel;
    now.target = {now.target.x + across * right.x + down * up.x,
                  now.target.y + across * right.y + down * up.y,
                  now.target.z + across * right.z + down * up.z};
    // A target moved off the model brings its sphere nearer to the eye at some turn.
    now.distance = std::max(now.distance, nearestDistance());
}

bool OrbitView::isAtHome() const {
    return keepsHomeDepths() && now.yaw == home.yaw && now.pitch == home.pitch;
}

bool OrbitView::keepsHomeDepths() const {
    return now.target.x == home.target.x && now.target.y == home.target.y &&
           now.target.z == home.target.z && now.distance == home.distance;
}

float OrbitView::reach() const {
    const double x = now.target.x - home.target.x;
    const double y = now.target.y - home.target.y;
    const double z = now.target.z - home.target.z;
    return radius + static_cast<float>(std::sqrt(x * x + y * y + z * z));
}

// Unturned, forward is exactly +z and the eye exactly `distance` behind the target.
Vec3 OrbitView::eye() const {
    const Vec3 forward = toWorld({0.0f, 0.0f, 1.0f});
    return {now.target.x - now.distance * forward.x, now.target.y - now.distance * forward.y,
            now.target.z - now.distance * forward.z};
}

Vec3 OrbitView::toWorld(Vec3 inView) const {
    return transformCoord3(inView, orientationOf(now.yaw, now.pitch));
}

// A model of no size still leaves the eye a distance to stand at.
float OrbitView::nearestDistance() const {
    return std::max(nearestOfRadius * reach(), home.distance / 1000.0f);
}

float OrbitView::farthestDistance() const {
    return farthestOfHome * home.distance;
}
