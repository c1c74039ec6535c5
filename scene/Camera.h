// Camera that turns a position and Euler rotation into a view matrix.
#pragma once

#include "math/Mat4.h"
#include "math/Vec3.h"

class Camera {
public:
    Camera();

    void setPosition(float x, float y, float z);
    // Degrees about the x (pitch), y (yaw) and z (roll) axes.
    void setRotation(float x, float y, float z);

    // Rebuilds the view matrix from the current position and rotation.
    void render();

    Mat4 getViewMatrix() const;

private:
    Vec3 position;
    Vec3 rotation;
    Mat4 viewMatrix;
};
