// Builders for the left-handed, row-vector transforms used by the camera and renderer.
#pragma once

#include "math/Mat3.h"
#include "math/Mat4.h"
#include "math/Vec3.h"

// The float nearest pi/180, widened to double: a float angle times this, rounded back
// to float, gives exactly the single-precision product.
constexpr double DEG_TO_RAD = static_cast<double>(0.0174532925f);

constexpr Mat4 identity() {
    return Mat4{{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f,
                 0.0f, 1.0f}};
}

// Maps view depth nearZ..farZ to 0..1 after the divide by w; fieldOfView is vertical, in radians.
Mat4 perspectiveFovLH(float fieldOfView, float aspect, float nearZ, float farZ);

// Rotation about +Y by angle radians.
Mat4 rotationY(float angle);

// Moves every point by offset.
Mat4 translation(Vec3 offset);

// a, then b: a row vector times the result is that vector times a, then times b.
Mat4 multiply(const Mat4& a, const Mat4& b);

// Combined rotation applying roll (about Z), then pitch (about X), then yaw (about Y), in radians.
Mat3 yawPitchRoll(float yaw, float pitch, float roll);

// Row vector v times m.
Vec3 transformCoord3(Vec3 v, const Mat3& m);

// View matrix for an eye at `eye` looking towards `at`; eye must differ from at and
// up must not be parallel to the viewing direction.
Mat4 lookAtLH(Vec3 eye, Vec3 at, Vec3 up);
