// Camera view-matrix construction.
#include "scene/Camera.h"

#include "math/Mat3.h"
#include "math/MatrixBuilders.h"

// Setters only store the pose; render() turns it into the view matrix. After a change
// getViewMatrix() therefore still returns the earlier matrix, or the identity at the start, until
// render() runs again.
Camera::Camera() : position{0.0f, 0.0f, 0.0f}, rotation{0.0f, 0.0f, 0.0f}, viewMatrix(identity()) {}

void Camera::setPosition(float x, float y, float z) {
    position = {x, y, z};
}

void Camera::setRotation(float x, float y, float z) {
    rotation = {x, y, z};
}

void Camera::render() {
    const float pitch = static_cast<float>(rotation.x * DEG_TO_RAD);
    const float yaw = static_cast<float>(rotation.y * DEG_TO_RAD);
    const float roll = static_cast<float>(rotation.z * DEG_TO_RAD);
    const Mat3 orientation = yawPitchRoll(yaw, pitch, roll);

    const Vec3 forward = transformCoord3({0.0f, 0.0f, 1.0f}, orientation);
    const Vec3 up = transformCoord3({0.0f, 1.0f, 0.0f}, orientation);
    // lookAtLH takes a point to look at, not a direction, so the rotated forward vector is added
    // to the position.
    const Vec3 target{position.x + forward.x, position.y + forward.y, position.z + forward.z};

    viewMatrix = lookAtLH(position, target, up);
}

Mat4 Camera::getViewMatrix() const {
    return viewMatrix;
}
