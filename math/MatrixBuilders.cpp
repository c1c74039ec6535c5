// Matrix builders, evaluated so that results match single-precision arithmetic to the bit.
#include "math/MatrixBuilders.h"

#include <cmath>

namespace {

// Library trig and sqrt run in double and each result is rounded to float before use;
// element values are then formed in double from those floats and rounded once when stored.
float toFloat(double value) {
    // For one add, multiply, divide or square root of floats, rounding the double result here
    // gives the same bits as the float operation, as double has more than twice float's precision.
    return static_cast<float>(value);
}

float sinF(float a) {
    return toFloat(std::sin(static_cast<double>(a)));
}
float cosF(float a) {
    return toFloat(std::cos(static_cast<double>(a)));
}
float tanF(float a) {
    return toFloat(std::tan(static_cast<double>(a)));
}
float sqrtF(float a) {
    return toFloat(std::sqrt(static_cast<double>(a)));
}

Vec3 subtract(Vec3 a, Vec3 b) {
    // One rounding per component, so this equals plain float subtraction.
    return {toFloat(static_cast<double>(a.x) - b.x), toFloat(static_cast<double>(a.y) - b.y),
            toFloat(static_cast<double>(a.z) - b.z)};
}

double dot(Vec3 a, Vec3 b) {
    // Left in double so that the caller decides when to round: normalize rounds before its root,
    // lookAtLH after negating.
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
           static_cast<double>(a.z) * b.z;
}

Vec3 cross(Vec3 a, Vec3 b) {
    // Both products are exact in double, so they are not rounded to float before the subtraction
    // as they would be in pure float code.
    return {toFloat(static_cast<double>(a.y) * b.z - static_cast<double>(a.z) * b.y),
            toFloat(static_cast<double>(a.z) * b.x - static_cast<double>(a.x) * b.z),
            toFloat(static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x)};
}

Vec3 normalize(Vec3 v) {
    // The squared length is rounded to float before the root, and the root again after it. A zero
    // vector gives 0/0, hence NaN in every component.
    const float length = sqrtF(toFloat(dot(v, v)));
    return {toFloat(v.x / static_cast<double>(length)), toFloat(v.y / static_cast<double>(length)),
            toFloat(v.z / static_cast<double>(length))};
}

}  // namespace

Mat4 perspectiveFovLH(float fieldOfView, float aspect, float nearZ, float farZ) {
    const float halfAngle = toFloat(fieldOfView * 0.5);
    const float t = tanF(halfAngle);
    const double n = nearZ;
    const double z = farZ;

    Mat4 result{};
    result.m[0] = toFloat(1.0 / (static_cast<double>(t) * aspect));
    result.m[5] = toFloat(1.0 / t);
    // With near 1 and far 101 this is 1.01 and m[14] is -1.01: depth 1 gives 0, depth 101 gives
    // 101, which divided by w = 101 is 1. The two planes must differ.
    result.m[10] = toFloat(z / (z - n));
    // Copies view depth into w, which the later divide uses.
    result.m[11] = 1.0f;
    result.m[14] = toFloat(-n * z / (z - n));
    return result;
}

Mat4 rotationY(float angle) {
    const float c = cosF(angle);
    const float s = sinF(angle);
    // A quarter turn takes +Z to +X and +X to -Z.
    return Mat4{
        {c, 0.0f, -s, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, s, 0.0f, c, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}};
}

Mat4 translation(Vec3 offset) {
    Mat4 result = identity();
    // Row vectors put the offset in the last row, so it is scaled by w: points with w = 1 move,
    // directions with w = 0 do not.
    result.m[12] = offset.x;
    result.m[13] = offset.y;
    result.m[14] = offset.z;
    return result;
}

Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 result = {};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // The sum is kept in float, unlike the double arithmetic elsewhere, so the order of
            // the terms affects the last bits.
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[4 * row + k] * b.m[4 * k + column];
            result.m[4 * row + column] = sum;
        }
    }
    return result;
}

Mat3 yawPitchRoll(float yaw, float pitch, float roll) {
    const double cy = cosF(yaw);
    const double sy = sinF(yaw);
    const double cp = cosF(pitch);
    const double sp = sinF(pitch);
    const double cr = cosF(roll);
    const double sr = sinF(roll);

    // The last row is where +Z ends up: with no yaw, a pitch of a quarter turn sends it to -Y.
    return Mat3{{toFloat(cr * cy + sr * sp * sy), toFloat(sr * cp),
                 toFloat(-cr * sy + sr * sp * cy), toFloat(-sr * cy + cr * sp * sy),
                 toFloat(cr * cp), toFloat(sr * sy + cr * sp * cy), toFloat(cp * sy), toFloat(-sp),
                 toFloat(cp * cy)}};
}

Vec3 transformCoord3(Vec3 v, const Mat3& m) {
    const double x = v.x;
    const double y = v.y;
    const double z = v.z;
    return {toFloat(x * m.m[0] + y * m.m[3] + z * m.m[6]),
            toFloat(x * m.m[1] + y * m.m[4] + z * m.m[7]),
            toFloat(x * m.m[2] + y * m.m[5] + z * m.m[8])};
}

Mat4 lookAtLH(Vec3 eye, Vec3 at, Vec3 up) {
    const Vec3 zAxis = normalize(subtract(at, eye));
    // Up comes first in the product; swapping the operands would flip both this axis and yAxis. An
    // up vector parallel to zAxis gives a zero product and so NaN.
    const Vec3 xAxis = normalize(cross(up, zAxis));
    // Already unit length up to rounding, since zAxis and xAxis are orthonormal.
    const Vec3 yAxis = cross(zAxis, xAxis);

    // The axes stand in columns, and the last row moves the eye to the origin. For an eye at (0,
    // 0, -5) looking at the origin with up +Y, that row is (0, 0, 5), so the origin lands at depth
    // 5.
    return Mat4{{xAxis.x, yAxis.x, zAxis.x, 0.0f, xAxis.y, yAxis.y, zAxis.y, 0.0f, xAxis.z, yAxis.z,
                 zAxis.z, 0.0f, toFloat(-dot(xAxis, eye)), toFloat(-dot(yAxis, eye)),
                 toFloat(-dot(zAxis, eye)), 1.0f}};
}
