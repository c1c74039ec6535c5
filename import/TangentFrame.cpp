// Making tangents from the triangles around each vertex.
#include "import/TangentFrame.h"

#include <cmath>
#include <new>
#include <vector>

#include "platform/EndRequest.h"
#include "platform/LoadFailure.h"

namespace {

struct Vector {
    double x = 0, y = 0, z = 0;
};

Vector operator-(Vector a, Vector b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vector operator*(Vector a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double dot(Vector a, Vector b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vector cross(Vector a, Vector b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The unit vector along a, or none (all zero) where a has no length to speak of or is not a
// number.
Vector unit(Vector a) {
    const double length = std::sqrt(dot(a, a));
    if (!(length > 1e-30) || !std::isfinite(length)) return {};
    return a * (1.0 / length);
}

// The long loops look whether the run was asked to end once every this many items.
constexpr std::size_t endCheckEvery = std::size_t{1} << 16;

// One vertex's sums: the tangent and the direction up the picture of the triangles around it.
struct Sums {
    float t[3];
    float b[3];
};

// A unit vector square to n (itself a unit vector, or none): the axis least along it, with
// its part along n taken away.
Vector squareTo(Vector n) {
    const Vector axis = std::fabs(n.x) <= std::fabs(n.y) && std::fabs(n.x) <= std::fabs(n.z)
                            ? Vector{1, 0, 0}
                        : std::fabs(n.y) <= std::fabs(n.z) ? Vector{0, 1, 0}
                                                           : Vector{0, 0, 1};
    const Vector t = unit(axis - n * dot(n, axis));
    return dot(t, t) > 0 ? t : Vector{1, 0, 0};
}

}  // namespace

bool needsTangents(const ImportedModel& model) {
    if (model.extraKinds.tangents) {
        for (const ModelVertexExtra& extra : model.extras) {
            if (extra.tangent[3] == 0.0f) return true;
        }
        return false;
    }
    for (const ModelMaterial& material : model.materials) {
        if (material.normalTexture.image >= 0) return true;
    }
    return false;
}

bool makeTangents(ImportedModel& model, LoadFailure& failure) {
    const std::size_t count = model.vertices.size();
    std::vector<Sums> sums;
    try {
        if (model.extras.empty()) model.extras.assign(count, plainVertexExtra);
        sums.assign(count, Sums{{0, 0, 0}, {0, 0, 0}});
    } catch (const std::bad_alloc&) {
        failure.set("no storage for the tangents of %zu vertices", count);
        return false;
    }
    // Only the vertices without one get a tangent; the file's own are kept.
    const bool fillAll = !model.extraKinds.tangents;
    const bool secondSet = model.extraKinds.secondTexCoords;
    auto normalOf = [&model](std::uint32_t v) {
        const ModelVertex& vertex = model.vertices[v];
        return unit({vertex.nx, vertex.ny, vertex.nz});
    };
    for (const ModelPart& part : model.parts) {
        // A line or a point has no surface for a normal map: its vertices get a tangent
        // square to their normal, below.
        if (part.primitive != PrimitiveKind::triangles) continue;
        const bool readsSecond =
            secondSet && part.material >= 0 &&
            model.materials[std::size_t(part.material)].normalTexture.texCoord == 1;
        for (std::uint32_t first = part.firstIndex; first + 3 <= part.firstIndex + part.indexCount;
             first += 3) {
            if (first % endCheckEvery == 0 && endRequest::wasAsked()) {
                failure.set("%s", endRequest::reason);
                return false;
            }
            const std::uint32_t corner[3] = {model.indices[first], model.indices[first + 1],
                                             model.indices[first + 2]};
            Vector p[3];
            double u[3], up[3];
            for (int k = 0; k < 3; ++k) {
                const ModelVertex& v = model.vertices[corner[k]];
                p[k] = {v.x, v.y, v.z};
                const ModelVertexExtra& extra = model.extras[corner[k]];
                u[k] = readsSecond ? extra.tu1 : v.tu;
                // Up the picture is v decreasing, v counting from its top row.
                up[k] = -(readsSecond ? extra.tv1 : v.tv);
            }
            const Vector e1 = p[1] - p[0], e2 = p[2] - p[0];
            const double du1 = u[1] - u[0], du2 = u[2] - u[0];
            const double dv1 = up[1] - up[0], dv2 = up[2] - up[0];
            const double area = du1 * dv2 - du2 * dv1;
            // Coordinates of one point or on one line give no direction.
            if (!(std::fabs(area) > 1e-20) || !std::isfinite(area)) continue;
            const Vector tangent = (e1 * dv2 - e2 * dv1) * (1.0 / area);
            const Vector bitangent = (e2 * du1 - e1 * du2) * (1.0 / area);
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t v = corner[k];
                if (!fillAll && model.extras[v].tangent[3] != 0.0f) continue;
                // The triangle's angle at this corner weighs what it adds here.
                const Vector a = unit(p[(k + 1) % 3] - p[k]);
                const Vector b = unit(p[(k + 2) % 3] - p[k]);
                const double cosine = dot(a, b);
                const double angle = std::acos(cosine < -1 ? -1 : cosine > 1 ? 1 : cosine);
                if (!(angle > 0)) continue;
                const Vector n = normalOf(v);
                const Vector t = unit(tangent - n * dot(n, tangent)) * angle;
                const Vector s = unit(bitangent - n * dot(n, bitangent)) * angle;
                Sums& sum = sums[v];
                sum.t[0] += float(t.x), sum.t[1] += float(t.y), sum.t[2] += float(t.z);
                sum.b[0] += float(s.x), sum.b[1] += float(s.y), sum.b[2] += float(s.z);
            }
        }
    }
    for (std::size_t v = 0; v < count; ++v) {
        ModelVertexExtra& extra = model.extras[v];
        if (!fillAll && extra.tangent[3] != 0.0f) continue;
        const Vector n = normalOf(static_cast<std::uint32_t>(v));
        const Sums& sum = sums[v];
        const Vector summed{sum.t[0], sum.t[1], sum.t[2]};
        Vector t = unit(summed - n * dot(n, summed));
        if (!(dot(t, t) > 0)) t = squareTo(n);
        const Vector b{sum.b[0], sum.b[1], sum.b[2]};
        extra.tangent[0] = float(t.x);
        extra.tangent[1] = float(t.y);
        extra.tangent[2] = float(t.z);
        extra.tangent[3] = dot(cross(n, t), b) < 0 ? -1.0f : 1.0f;
    }
    model.extraKinds.tangents = true;
    return true;
}
