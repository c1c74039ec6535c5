// The normals made as the import first made them, through a hash map a position and a map of
// the vertices split at creases: the result the import's flat tables and threads are held to.
#include "tests/oracle/MapNormals.h"

#include <cmath>
#include <cstring>
#include <span>
#include <unordered_map>

namespace oracle {
namespace {

constexpr std::size_t maxFacesCompared = 1024;

struct Vector {
    double x = 0, y = 0, z = 0;
};

Vector operator-(Vector a, Vector b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vector cross(Vector a, Vector b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(Vector a, Vector b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vector positionOf(const ModelVertex& v) {
    return {v.x, v.y, v.z};
}

// Front faces run clockwise in this left-handed space, so this cross product points out of
// the front of the triangle whose corners start at first; its length is twice its area.
Vector faceNormal(const ImportedModel& model, std::size_t first) {
    const Vector a = positionOf(model.vertices[model.indices[first]]);
    const Vector b = positionOf(model.vertices[model.indices[first + 1]]);
    const Vector c = positionOf(model.vertices[model.indices[first + 2]]);
    return cross(b - a, c - a);
}

struct PositionKey {
    float x, y, z;
    bool operator==(const PositionKey& o) const { return x == o.x && y == o.y && z == o.z; }
};
struct PositionHash {
    std::size_t operator()(const PositionKey& k) const {
        std::uint32_t bits[3];
        std::memcpy(bits, &k, sizeof bits);
        return (std::size_t(bits[0]) * 73856093u) ^ (std::size_t(bits[1]) * 19349663u) ^
               (std::size_t(bits[2]) * 83492791u);
    }
};

struct SplitKey {
    std::uint32_t vertex;
    float nx, ny, nz;
    bool operator==(const SplitKey& o) const {
        return vertex == o.vertex && nx == o.nx && ny == o.ny && nz == o.nz;
    }
};
struct SplitHash {
    std::size_t operator()(const SplitKey& k) const {
        std::uint32_t bits[3];
        std::memcpy(bits, &k.nx, sizeof bits);
        return std::size_t(k.vertex) * 2654435761u ^ std::size_t(bits[0]) * 73856093u ^
               std::size_t(bits[1]) * 19349663u ^ std::size_t(bits[2]) * 83492791u;
    }
};

// The parts each mesh draws, one run after another as checkModel has them; a model without
// meshes is one run of all its parts.
struct PartRange {
    std::size_t begin, end;
};
std::vector<PartRange> meshPartRanges(const ImportedModel& model) {
    if (model.meshes.empty()) return {{0, model.parts.size()}};
    std::vector<PartRange> ranges;
    for (const ModelMesh& mesh : model.meshes) {
        if (mesh.partCount > 0)
            ranges.push_back({mesh.firstPart, std::size_t{mesh.firstPart} + mesh.partCount});
    }
    return ranges;
}

}  // namespace

bool makeNormalsThroughMaps(ImportedModel& model, double creaseDegrees, NormalsMade which) {
    const double creaseCosine = std::cos(creaseDegrees * 3.14159265358979323846 / 180.0);
    VertexList vertices;
    vertices.reserve(model.vertices.size());
    // A vertex split at a crease keeps what else it carries.
    const bool withExtras = !model.extras.empty();
    VertexExtraList extras;
    extras.reserve(model.extras.size());
    std::unordered_map<SplitKey, std::uint32_t, SplitHash> split;
    const auto keep = [&](std::uint32_t index, const ModelVertex& vertex) {
        const SplitKey key{index, vertex.nx, vertex.ny, vertex.nz};
        const auto [found, isNew] =
            split.try_emplace(key, static_cast<std::uint32_t>(vertices.size()));
        if (isNew) {
            vertices.push_back(vertex);
            if (withExtras) extras.push_back(model.extras[index]);
        }
        return found->second;
    };
    // Each mesh's positions are its own, in its own space: faces of two meshes that meet at a
    // point (or would, once placed) share nothing.
    for (const PartRange& range : meshPartRanges(model)) {
        // The mesh's triangles by their first corner: its parts of points and lines have no
        // faces to make normals from.
        std::vector<std::size_t> firsts;
        for (std::size_t p = range.begin; p < range.end; ++p) {
            const ModelPart& part = model.parts[p];
            if (part.primitive != PrimitiveKind::triangles) continue;
            for (std::size_t c = part.firstIndex;
                 c + 3 <= std::size_t{part.firstIndex} + part.indexCount; c += 3) {
                firsts.push_back(c);
            }
        }
        const std::size_t triangles = firsts.size();
        std::vector<Vector> faces(triangles);
        std::vector<Vector> units(triangles);
        for (std::size_t t = 0; t < triangles; ++t) {
            faces[t] = faceNormal(model, firsts[t]);
            const double length = std::sqrt(dot(faces[t], faces[t]));
            if (length > 0)
                units[t] = {faces[t].x / length, faces[t].y / length, faces[t].z / length};
        }
        // The triangles around each position, whatever vertex (texture seam) they use there:
        // a group a position, its triangles in one list in corner order. Flat lists rather
        // than a list a position, so that letting them go (also when the run ends halfway)
        // costs no more than a few frees.
        const std::size_t corners = 3 * triangles;
        const auto indexAt = [&](std::size_t corner) {
            return model.indices[firsts[corner / 3] + corner % 3];
        };
        std::vector<std::uint32_t> groupOfCorner(corners);
        std::vector<std::size_t> groupStart;
        {
            std::unordered_map<PositionKey, std::uint32_t, PositionHash> groupOf;
            std::vector<std::uint32_t> groupSize;
            for (std::size_t corner = 0; corner < corners; ++corner) {
                const ModelVertex& v = model.vertices[indexAt(corner)];
                const auto [found, isNew] = groupOf.try_emplace(
                    {v.x, v.y, v.z}, static_cast<std::uint32_t>(groupSize.size()));
                if (isNew) groupSize.push_back(0);
                ++groupSize[found->second];
                groupOfCorner[corner] = found->second;
            }
            groupStart.assign(groupSize.size() + 1, 0);
            for (std::size_t g = 0; g < groupSize.size(); ++g) {
                groupStart[g + 1] = groupStart[g] + groupSize[g];
            }
        }
        std::vector<std::uint32_t> around(corners);
        {
            std::vector<std::size_t> filled(groupStart.begin(), groupStart.end() - 1);
            for (std::size_t corner = 0; corner < corners; ++corner) {
                around[filled[groupOfCorner[corner]]++] = static_cast<std::uint32_t>(corner / 3);
            }
        }
        for (std::size_t corner = 0; corner < corners; ++corner) {
            const std::uint32_t index = indexAt(corner);
            ModelVertex vertex = model.vertices[index];
            std::uint32_t& stored = model.indices[firsts[corner / 3] + corner % 3];
            if (which == NormalsMade::whereUnsound && hasSoundNormal(vertex)) {
                stored = keep(index, vertex);
                continue;
            }
            const std::size_t own = corner / 3;
            // Faces weighted by their area, so a sliver does not tilt the normal.
            Vector sum;
            const std::uint32_t group = groupOfCorner[corner];
            const std::uint32_t* const others = around.data() + groupStart[group];
            const std::size_t otherCount = groupStart[group + 1] - groupStart[group];
            // Comparing every pair of faces at a point where very many meet would cost their
            // square: there the corner keeps its own face's normal.
            if (otherCount <= maxFacesCompared) {
                for (const std::uint32_t other : std::span(others, otherCount)) {
                    if (dot(units[own], units[other]) >= creaseCosine) {
                        sum.x += faces[other].x, sum.y += faces[other].y, sum.z += faces[other].z;
                    }
                }
            }
            double length = std::sqrt(dot(sum, sum));
            if (!(length > 0)) {
                sum = units[own];
                length = std::sqrt(dot(sum, sum));
            }
            if (length > 0) {
                vertex.nx = float(sum.x / length);
                vertex.ny = float(sum.y / length);
                vertex.nz = float(sum.z / length);
            } else {
                vertex.nx = 0, vertex.ny = 1, vertex.nz = 0;
            }
            stored = keep(index, vertex);
        }
    }
    // Points and lines keep the normals they have, on vertices of their own numbering.
    for (const ModelPart& part : model.parts) {
        if (part.primitive == PrimitiveKind::triangles) continue;
        for (std::size_t i = part.firstIndex; i < std::size_t{part.firstIndex} + part.indexCount;
             ++i) {
            model.indices[i] = keep(model.indices[i], model.vertices[model.indices[i]]);
        }
    }
    model.vertices = std::move(vertices);
    model.extras = std::move(extras);
    return true;
}

}  // namespace oracle
