// Framing a model: the sphere that holds it, and the eye that sees that sphere whole.
#include "scene/Framing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "import/ModelImport.h"
#include "import/ModelTree.h"

namespace {

// A model of no size at all (one point, or every vertex the same) still gets a view.
constexpr float smallestRadius = 1e-6f;

// The farthest of the drawn vertices from centre, where the nodes put them.
float farthestFrom(const ImportedModel& model, const Vec3& centre) {
    double farthest = 0.0;
    forEachPlacedBatch(model, [&](const ModelVertex* vertices, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) {
            const double dx = vertices[k].x - centre.x;
            const double dy = vertices[k].y - centre.y;
            const double dz = vertices[k].z - centre.z;
            farthest = std::max(farthest, dx * dx + dy * dy + dz * dz);
        }
    });
    return static_cast<float>(std::sqrt(farthest));
}

}  // namespace

ModelSphere boundingSphere(const ImportedModel& model) {
    const ModelBounds bounds = modelBounds(model);
    const Vec3 centre = {(bounds.min[0] + bounds.max[0]) / 2, (bounds.min[1] + bounds.max[1]) / 2,
                         (bounds.min[2] + bounds.max[2]) / 2};
    return {centre, farthestFrom(model, centre)};
}

ModelSphere sphereAboutOrigin(const ImportedModel& model) {
    const Vec3 origin = {0.0f, 0.0f, 0.0f};
    return {origin, farthestFrom(model, origin)};
}

// The sphere's outline on the screen spans the angle whose sine is radius / distance;
// its tangent must be the framed share of the half-field's tangent on the smaller side.
ViewFraming frameSphere(float radius, float fieldOfView, float aspect) {
    const double r = std::max(radius, smallestRadius);
    const double halfHeight = std::tan(fieldOfView / 2.0);
    const double halfSmallerSide = aspect < 1.0f ? halfHeight * aspect : halfHeight;
    const double tangent = framedShare * halfSmallerSide;
    const double distance = r * std::sqrt(1.0 + tangent * tangent) / tangent;
    const ClipPlanes planes = fitClipPlanes(distance, r);
    return {static_cast<float>(distance), planes.nearPlane, planes.farPlane};
}

// The planes sit well outside the sphere, so no part of the model is ever clipped; the
// near plane no closer than a thousandth of the far one keeps depth precise.
ClipPlanes fitClipPlanes(double distance, double radius) {
    const double r = std::max(radius, static_cast<double>(smallestRadius));
    const double farPlane = (distance + r) * 2.0;
    const double nearPlane = std::max((distance - r) * 0.5, farPlane / 1000.0);
    return {static_cast<float>(nearPlane), static_cast<float>(farPlane)};
}

// Three pixels at 720 rows and below, four at 1080, growing with the rows after that.
float pointSizeFor(int targetHeight) {
    return std::max(3.0f, std::round(static_cast<float>(targetHeight) / 270.0f));
}
