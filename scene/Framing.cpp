// Framing a model: the sphere that holds it, and the eye that sees that sphere whole.
#include "scene/Framing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "import/ModelImport.h"
#include "import/ModelTree.h"
#include "scene/AnimationPlayer.h"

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

// Calls visit with every drawn vertex where pose puts it: moved by its mesh's weights, then
// bent by its node's skin or placed by its node, then by each of its node's copies.
void forEachPosedVertex(const ImportedModel& model, const AnimationPlayer& pose,
                        const std::function<void(double, double, double)>& visit) {
    const std::vector<Mat4>& worlds = pose.nodeWorlds();
    const std::size_t vertexCount = model.vertices.size();
    const bool skinWeights = model.skinWeights.size() == vertexCount;
    const bool morphs = model.morphOf.size() == vertexCount;
    auto apply = [](double(&p)[3], const Mat4& m) {
        double out[3];
        for (int c = 0; c < 3; ++c)
            out[c] = p[0] * m.m[c] + p[1] * m.m[4 + c] + p[2] * m.m[8 + c] + m.m[12 + c];
        std::copy_n(out, 3, p);
    };
    for (std::size_t n = 0; n < model.nodes.size() && n < worlds.size(); ++n) {
        const ModelNode& node = model.nodes[n];
        if (node.mesh < 0 || std::size_t(node.mesh) >= model.meshes.size()) continue;
        const ModelMesh& mesh = model.meshes[std::size_t(node.mesh)];
        const std::vector<float>& weights = pose.morphWeights(std::size_t(node.mesh));
        const bool skinned =
            skinWeights && node.skin >= 0 && std::size_t(node.skin) < pose.skinCount();
        const std::vector<Mat4>* joints =
            skinned ? &pose.jointMatrices(std::size_t(node.skin)) : nullptr;
        const std::uint64_t instanceEnd = std::uint64_t{node.firstInstance} + node.instanceCount;
        const bool instanced = node.instanceCount != 0 && instanceEnd <= model.instances.size();
        for (std::uint64_t part = mesh.firstPart;
             part < std::uint64_t{mesh.firstPart} + mesh.partCount && part < model.parts.size();
             ++part) {
            const ModelPart& drawn = model.parts[part];
            const std::uint64_t end = std::uint64_t{drawn.firstIndex} + drawn.indexCount;
            for (std::uint64_t i = drawn.firstIndex; i < end && i < model.indices.size(); ++i) {
                const std::uint32_t v = model.indices[i];
                if (v >= vertexCount) continue;
                const ModelVertex& vertex = model.vertices[v];
                double p[3] = {vertex.x, vertex.y, vertex.z};
                if (morphs && model.morphOf[v] != noMorph) {
                    const std::uint64_t first = model.morphOf[v];
                    for (std::size_t t = 0; t < weights.size(); ++t) {
                        if (first + t >= model.morphDeltas.size()) break;
                        const ModelMorphDelta& delta = model.morphDeltas[first + t];
                        for (int c = 0; c < 3; ++c) p[c] += weights[t] * delta.position[c];
                    }
                }
                if (joints != nullptr) {
                    const ModelVertexSkin& skin = model.skinWeights[v];
                    double bent[3] = {0, 0, 0};
                    for (int k = 0; k < 4; ++k) {
                        if (skin.weights[k] == 0.0f || joints->empty()) continue;
                        const std::size_t j =
                            std::min<std::size_t>(skin.joints[k], joints->size() - 1);
                        double q[3] = {p[0], p[1], p[2]};
                        apply(q, (*joints)[j]);
                        for (int c = 0; c < 3; ++c) bent[c] += skin.weights[k] * q[c];
                    }
                    std::copy_n(bent, 3, p);
                } else if (!instanced) {
                    apply(p, worlds[n]);
                }
                if (!instanced) {
                    visit(p[0], p[1], p[2]);
                    continue;
                }
                for (std::uint64_t k = node.firstInstance; k < instanceEnd; ++k) {
                    double q[3] = {p[0], p[1], p[2]};
                    apply(q, model.instances[k]);
                    if (joints == nullptr) apply(q, worlds[n]);
                    visit(q[0], q[1], q[2]);
                }
            }
        }
    }
}

}  // namespace

ModelSphere posedSphere(const ImportedModel& model, const AnimationPlayer& pose) {
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    forEachPosedVertex(model, pose, [&](double x, double y, double z) {
        const double p[3] = {x, y, z};
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], p[c]);
            high[c] = std::max(high[c], p[c]);
        }
    });
    if (!(low[0] <= high[0])) return {};
    const double centre[3] = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2,
                              (low[2] + high[2]) / 2};
    double farthest = 0.0;
    forEachPosedVertex(model, pose, [&](double x, double y, double z) {
        const double dx = x - centre[0], dy = y - centre[1], dz = z - centre[2];
        farthest = std::max(farthest, dx * dx + dy * dy + dz * dz);
    });
    return {{float(centre[0]), float(centre[1]), float(centre[2])},
            static_cast<float>(std::sqrt(farthest)),
            float(low[1])};
}

ModelSphere boundingSphere(const ImportedModel& model) {
    const ModelBounds bounds = modelBounds(model);
    const Vec3 centre = {(bounds.min[0] + bounds.max[0]) / 2, (bounds.min[1] + bounds.max[1]) / 2,
                         (bounds.min[2] + bounds.max[2]) / 2};
    return {centre, farthestFrom(model, centre), bounds.min[1]};
}

ModelSphere sphereAboutOrigin(const ImportedModel& model) {
    const Vec3 origin = {0.0f, 0.0f, 0.0f};
    return {origin, farthestFrom(model, origin), modelBounds(model).min[1]};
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
