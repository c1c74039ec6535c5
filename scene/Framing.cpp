// Framing a model: the sphere that holds it, and the eye that sees that sphere whole.
#include "scene/Framing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "import/ModelTree.h"

namespace {

// A model of no size at all (one point, or every vertex the same) still gets a view.
constexpr float smallestRadius = 1e-6f;

}  // namespace

namespace {

Vec3 placed(const ModelVertex& v, const Mat4& world) {
    const float* m = world.m;
    return {v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12],
            v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13],
            v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14]};
}

// Calls visit with every vertex a node draws, where the node puts it. A model of one node
// at the identity is its vertices as they are, each once.
template <typename Visit>
void forEachPlacedVertex(const ImportedModel& model, const Visit& visit) {
    const bool plain =
        model.nodes.empty() || (model.nodes.size() == 1 && isIdentity(model.nodes[0].local));
    if (plain) {
        for (const ModelVertex& v : model.vertices) visit(Vec3{v.x, v.y, v.z});
        return;
    }
    const std::vector<Mat4> world = worldTransforms(model);
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const ModelNode& node = model.nodes[i];
        if (node.mesh < 0) continue;
        const ModelMesh& mesh = model.meshes[std::size_t(node.mesh)];
        for (std::uint32_t p = mesh.firstPart; p < mesh.firstPart + mesh.partCount; ++p) {
            const ModelPart& part = model.parts[p];
            for (std::uint32_t k = part.firstIndex; k < part.firstIndex + part.indexCount; ++k) {
                visit(placed(model.vertices[model.indices[k]], world[i]));
            }
        }
    }
}

}  // namespace

ModelSphere boundingSphere(const ImportedModel& model) {
    bool any = false;
    Vec3 low = {0, 0, 0}, high = {0, 0, 0};
    forEachPlacedVertex(model, [&](const Vec3& p) {
        if (!any) {
            low = high = p;
            any = true;
        }
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    });
    const Vec3 centre = {(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
    double farthest = 0.0;
    forEachPlacedVertex(model, [&](const Vec3& p) {
        const double dx = p.x - centre.x;
        const double dy = p.y - centre.y;
        const double dz = p.z - centre.z;
        farthest = std::max(farthest, dx * dx + dy * dy + dz * dz);
    });
    return {centre, static_cast<float>(std::sqrt(farthest))};
}

ModelSphere sphereAboutOrigin(const ImportedModel& model) {
    double farthest = 0.0;
    forEachPlacedVertex(model, [&](const Vec3& p) {
        farthest = std::max(farthest, double{p.x} * p.x + double{p.y} * p.y + double{p.z} * p.z);
    });
    return {{0.0f, 0.0f, 0.0f}, static_cast<float>(std::sqrt(farthest))};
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
