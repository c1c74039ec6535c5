// Unit quaternions for a node's rotation: made unit, blended by the shorter arc, and composed
// with a scale and a translation into a row-vector transform.
#pragma once

#include <cmath>

#include "math/Mat4.h"

struct Quaternion {
    float x, y, z, w;
};

// The same rotation at length 1; one of no length at all (a key the spline overshot to zero)
// is taken as no rotation.
inline Quaternion normalised(Quaternion q) {
    const double length =
        std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
    if (!(length > 1e-12)) return {0.0f, 0.0f, 0.0f, 1.0f};
    return {float(q.x / length), float(q.y / length), float(q.z / length), float(q.w / length)};
}

// The rotation a share s of the way from a to b along the shorter of the two arcs (q and -q
// are one rotation), unit.
inline Quaternion slerpShortest(Quaternion a, Quaternion b, float s) {
    double d = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w;
    double sign = 1.0;
    if (d < 0.0) {
        d = -d;
        sign = -1.0;
    }
    double fromA = 1.0 - s, fromB = s;
    // Nearly one rotation: the arc's sine would divide by almost nothing, and a straight
    // blend made unit is as good.
    if (d < 0.9995) {
        const double angle = std::acos(d);
        const double sine = std::sin(angle);
        fromA = std::sin((1.0 - s) * angle) / sine;
        fromB = std::sin(s * angle) / sine;
    }
    fromB *= sign;
    return normalised({float(fromA * a.x + fromB * b.x), float(fromA * a.y + fromB * b.y),
                       float(fromA * a.z + fromB * b.z), float(fromA * a.w + fromB * b.w)});
}

// Scale, then rotation, then translation, for row vectors on the left (p' = p S R T): the
// rotation's rows scaled each by its own axis's scale, the translation the last row.
inline Mat4 scaleRotateTranslate(const float (&scale)[3], Quaternion q,
                                 const float (&translation)[3]) {
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    // Row r is where the rotation takes axis r.
    const double rows[3][3] = {
        {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)},
        {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)},
        {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)},
    };
    Mat4 out{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) out.m[4 * r + c] = float(rows[r][c] * scale[r]);
    }
    out.m[12] = translation[0];
    out.m[13] = translation[1];
    out.m[14] = translation[2];
    out.m[15] = 1.0f;
    return out;
}
