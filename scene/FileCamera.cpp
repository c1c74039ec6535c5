// The view and lens of a model file's camera.
#include "scene/FileCamera.h"

#include <algorithm>
#include <cmath>

#include "math/MatrixBuilders.h"

namespace {

struct Axis {
    double x, y, z;
};

Axis rowOf(const Mat4& m, int row) {
    return {m.m[4 * row], m.m[4 * row + 1], m.m[4 * row + 2]};
}

double dot(const Axis& a, const Axis& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Axis scaled(const Axis& a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}

Axis minus(const Axis& a, const Axis& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Axis cross(const Axis& a, const Axis& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

bool normalise(Axis& a) {
    const double length = std::sqrt(dot(a, a));
    if (!(length > 1e-20) || !std::isfinite(length)) return false;
    a = scaled(a, 1.0 / length);
    return true;
}

// A lens's aspect: the file's, or the target's where the file leaves it, never nothing.
double aspectOf(float aspect) {
    return std::isfinite(aspect) && aspect > 0.0f ? aspect : 1.0;
}

}  // namespace

Mat4 fileCameraView(const Mat4& cameraWorld) {
    // The camera's frame made square again: forward first, as the eye looks where the file
    // aims it, then up as near the node's +y as square to it allows.
    Axis forward = rowOf(cameraWorld, 2);
    Axis up = rowOf(cameraWorld, 1);
    if (!normalise(forward)) return identity();
    up = minus(up, scaled(forward, dot(up, forward)));
    if (!normalise(up)) return identity();
    // Left-handed: right is up across forward.
    const Axis right = cross(up, forward);
    const Axis eye = {cameraWorld.m[12], cameraWorld.m[13], cameraWorld.m[14]};
    // The inverse of a turn and a move: the turn's transpose, after the move undone.
    const Axis axes[3] = {right, up, forward};
    Mat4 view = identity();
    for (int column = 0; column < 3; ++column) {
        view.m[column] = static_cast<float>(axes[column].x);
        view.m[4 + column] = static_cast<float>(axes[column].y);
        view.m[8 + column] = static_cast<float>(axes[column].z);
        view.m[12 + column] = static_cast<float>(-dot(eye, axes[column]));
    }
    return view;
}

Mat4 fileCameraProjection(const ModelCamera& camera, float targetAspect, float farDefault) {
    const double aspect = aspectOf(targetAspect);
    const double framed = camera.aspect > 0.0f ? aspectOf(camera.aspect) : aspect;
    const double nearZ = std::isfinite(camera.znear) && camera.znear > 0.0f ? camera.znear : 0.01;
    Mat4 lens{};
    if (camera.orthographic) {
        const double xmag =
            std::isfinite(camera.xmag) && camera.xmag != 0.0f ? std::fabs(camera.xmag) : 1.0;
        const double ymag =
            std::isfinite(camera.ymag) && camera.ymag != 0.0f ? std::fabs(camera.ymag) : 1.0;
        // The larger of the two halves the file asks for, at the target's shape.
        const double halfHeight = std::max(ymag, xmag / aspect);
        const double halfWidth = halfHeight * aspect;
        const double orthoNear =
            std::isfinite(camera.znear) && camera.znear >= 0.0f ? camera.znear : 0.0;
        double farZ = std::isfinite(camera.zfar) && camera.zfar > 0.0f ? camera.zfar : farDefault;
        if (!(farZ > orthoNear)) farZ = orthoNear + 1.0;
        lens.m[0] = static_cast<float>(1.0 / halfWidth);
        lens.m[5] = static_cast<float>(1.0 / halfHeight);
        lens.m[10] = static_cast<float>(1.0 / (farZ - orthoNear));
        lens.m[14] = static_cast<float>(-orthoNear / (farZ - orthoNear));
        lens.m[15] = 1.0f;
        return lens;
    }
    const double yfov =
        std::isfinite(camera.yfov) && camera.yfov > 0.0f && camera.yfov < 3.1f ? camera.yfov : 0.8;
    double halfHeight = std::tan(yfov / 2.0);
    // A target narrower than the file's frame keeps the frame's width.
    if (aspect < framed) halfHeight *= framed / aspect;
    lens.m[0] = static_cast<float>(1.0 / (halfHeight * aspect));
    lens.m[5] = static_cast<float>(1.0 / halfHeight);
    lens.m[11] = 1.0f;
    const bool hasFar = std::isfinite(camera.zfar) && camera.zfar > nearZ;
    if (hasFar) {
        const double farZ = camera.zfar;
        lens.m[10] = static_cast<float>(farZ / (farZ - nearZ));
        lens.m[14] = static_cast<float>(-nearZ * farZ / (farZ - nearZ));
    } else {
        // The far plane taken to infinity.
        lens.m[10] = 1.0f;
        lens.m[14] = static_cast<float>(-nearZ);
    }
    return lens;
}
