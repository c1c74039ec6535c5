// World transforms in one pass over the nodes, the world-space box, and the tree drawn out.
#include "import/ModelTree.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "import/ImportLimits.h"
#include "import/ModelImport.h"
#include "import/PartAssembly.h"
#include "math/MatrixBuilders.h"
#include "platform/LoadFailure.h"

namespace {

// Elements lie row by row, so with row vectors the translation is row 3, m[12] to m[14]. Widening
// to double here keeps the products and differences built on it from rounding in float.
double at(const Mat4& transform, int row, int column) {
    return transform.m[4 * row + column];
}

// Expanded along the first row of the 3 x 3 part; the translation plays no part. The scale (1, 1,
// -1) gives -1.
double determinant3(const Mat4& t) {
    return at(t, 0, 0) * (at(t, 1, 1) * at(t, 2, 2) - at(t, 1, 2) * at(t, 2, 1)) -
           at(t, 0, 1) * (at(t, 1, 0) * at(t, 2, 2) - at(t, 1, 2) * at(t, 2, 0)) +
           at(t, 0, 2) * (at(t, 1, 0) * at(t, 2, 1) - at(t, 1, 1) * at(t, 2, 0));
}

// The vertices each mesh's parts draw, each once, in the order its indices first name them.
// Parts, indices and vertices out of range (in a model not yet checked) are passed over.
std::vector<std::vector<std::uint32_t>> verticesOfMeshes(const ImportedModel& model) {
    // One list for each mesh, empty for one that draws nothing, so a node's mesh number indexes it
    // directly.
    std::vector<std::vector<std::uint32_t>> used(model.meshes.size());
    // The mesh (plus one) that last took each vertex.
    std::vector<std::uint32_t> takenBy(model.vertices.size(), 0);
    // Stamping with m + 1 leaves 0 to mean never taken and lets one array serve all meshes without
    // clearing: a vertex shared by meshes 0 and 1 is stamped 1, then 2, and stands in both lists.
    for (std::size_t m = 0; m < model.meshes.size(); ++m) {
        const ModelMesh& mesh = model.meshes[m];
        // The end is added in 64 bits because a 32-bit sum could wrap: firstPart 4294967295 with
        // partCount 2 ends at 4294967297, not at 1. The other walks over parts, indices and
        // instances do the same.
        for (std::uint64_t p = mesh.firstPart;
             p < std::uint64_t{mesh.firstPart} + mesh.partCount && p < model.parts.size(); ++p) {
            const ModelPart& part = model.parts[p];
            for (std::uint64_t i = part.firstIndex;
                 i < std::uint64_t{part.firstIndex} + part.indexCount && i < model.indices.size();
                 ++i) {
                const std::uint32_t vertex = model.indices[i];
                // The range test has to come first, as it guards the read of takenBy. Indices 0,
                // 1, 2, 2, 1, 3 list the vertices 0, 1, 2, 3.
                if (vertex >= takenBy.size() || takenBy[vertex] == m + 1) continue;
                takenBy[vertex] = static_cast<std::uint32_t>(m + 1);
                used[m].push_back(vertex);
            }
        }
    }
    return used;
}

// How a transform carries a vertex: its position as a row vector times the matrix; its normal
// times the cofactors of the 3 x 3 part (the inverse transposed times the determinant, whose
// sign is taken out), made unit again.
class Placement {
public:
    explicit Placement(const Mat4& transform) : transform(transform), kept(isIdentity(transform)) {
        mirrored = determinant3(transform) < 0;
        // For the scale (1, 1, -1) the bare cofactors are the diagonal (-1, -1, 1), which would
        // turn normals inward; times -1 they are (1, 1, -1), and the normal (0, 0, 1) becomes (0,
        // 0, -1) along with its surface.
        const double sign = mirrored ? -1.0 : 1.0;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                // Taking the next two rows and columns in a cycle builds each cofactor's sign in:
                // for r 0, c 1 it gives m12 * m20 - m10 * m22. Nothing is divided by the
                // determinant, so a transform that flattens still has a normal matrix: the scale
                // (1, 1, 0) keeps z normals.
                const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
                normalMatrix[r][c] = sign * (at(transform, r1, c1) * at(transform, r2, c2) -
                                             at(transform, r1, c2) * at(transform, r2, c1));
            }
        }
    }

    // The identity leaves every value as it was, bit for bit.
    ModelVertex operator()(ModelVertex v) const {
        // A normal that is not of unit length, say (0, 2, 0), also stays so here; under another
        // transform it would be made unit.
        if (kept) return v;
        const double p[3] = {v.x, v.y, v.z};
        const double n[3] = {v.nx, v.ny, v.nz};
        double q[3], m[3];
        for (int c = 0; c < 3; ++c) {
            // Row 3 is added once, the position's w being taken as 1. The fourth column is not
            // read, so there is no perspective divide.
            q[c] = p[0] * at(transform, 0, c) + p[1] * at(transform, 1, c) +
                   p[2] * at(transform, 2, c) + at(transform, 3, c);
            m[c] =
                n[0] * normalMatrix[0][c] + n[1] * normalMatrix[1][c] + n[2] * normalMatrix[2][c];
        }
        v.x = float(q[0]), v.y = float(q[1]), v.z = float(q[2]);
        const double length = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
        // A normal of no length, or one the matrix takes to zero, keeps the value it came with
        // instead of being divided by zero.
        if (length > 0) {
            v.nx = float(m[0] / length), v.ny = float(m[1] / length), v.nz = float(m[2] / length);
        }
        return v;
    }

    // A tangent turns as the positions do, by the transform's linear part, made unit again; a
    // transform that mirrors turns cross(normal, tangent) round, and with it the bitangent's
    // sign. A tangent still to be made (w 0) is left so.
    ModelVertexExtra operator()(ModelVertexExtra extra) const {
        if (kept) return extra;
        double t[3];
        for (int c = 0; c < 3; ++c) {
            // No translation is added: a tangent is a direction, and moving the mesh must not turn
            // it.
            t[c] = extra.tangent[0] * at(transform, 0, c) + extra.tangent[1] * at(transform, 1, c) +
                   extra.tangent[2] * at(transform, 2, c);
        }
        const double length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
        if (length > 0) {
            for (int c = 0; c < 3; ++c) extra.tangent[c] = float(t[c] / length);
        }
        // A w of 0 becomes -0 at most, which still compares equal to 0, so the mark of a tangent
        // still to be made survives.
        if (mirrored) extra.tangent[3] = -extra.tangent[3];
        return extra;
    }

private:
    Mat4 transform;
    bool kept;
    bool mirrored = false;
    double normalMatrix[3][3];
};

// Whether the mesh, placed so, shows something: see drawsSomeArea.
bool placementDrawsSomething(const ImportedModel& model, int meshIndex, const Mat4& placed) {
    if (meshIndex < 0 || std::size_t(meshIndex) >= model.meshes.size()) return false;
    const Placement place(placed);
    const ModelMesh& mesh = model.meshes[std::size_t(meshIndex)];
    for (std::uint64_t p = mesh.firstPart;
         p < std::uint64_t{mesh.firstPart} + mesh.partCount && p < model.parts.size(); ++p) {
        const ModelPart& part = model.parts[p];
        // A line or a point shows wherever it is put, even squeezed to nothing.
        if (part.primitive != PrimitiveKind::triangles) {
            // The count alone decides; the indices themselves are not looked at.
            if (part.indexCount > 0) return true;
            continue;
        }
        // Only whole triangles count: an indexCount of 8 gives those at 0 and 3, and the last two
        // indices are passed over.
        for (std::uint64_t t = 0; t + 3 <= part.indexCount; t += 3) {
            const std::uint64_t at = std::uint64_t{part.firstIndex} + t;
            // Later triangles of the part start further on still, so none of them could fit
            // either; a vertex out of range below costs only its own triangle.
            if (at + 3 > model.indices.size()) break;
            const std::uint32_t* corner = &model.indices[at];
            if (corner[0] >= model.vertices.size() || corner[1] >= model.vertices.size() ||
                corner[2] >= model.vertices.size())
                continue;
            // Placed as bakeNodes places them, so the drawn-out model agrees.
            const ModelVertex a = place(model.vertices[corner[0]]);
            const ModelVertex b = place(model.vertices[corner[1]]);
            const ModelVertex c = place(model.vertices[corner[2]]);
            // The corners are already rounded to float, so a triangle that rounding collapses has
            // no area here: moved by 16777216 in x, corners at x 0 and 1 both land on 16777216.
            const double u[3] = {double{b.x} - a.x, double{b.y} - a.y, double{b.z} - a.z};
            const double v[3] = {double{c.x} - a.x, double{c.y} - a.y, double{c.z} - a.z};
            const double cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                     u[0] * v[1] - u[1] * v[0]};
            if (cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2] > 0) return true;
        }
    }
    return false;
}

}  // namespace

// The parts must be in place before this is called, since their number is read here; bakeNodes
// therefore calls it after appendParts.
void giveSingleNode(ImportedModel& model) {
    ModelMesh mesh;
    mesh.partCount = static_cast<std::uint32_t>(model.parts.size());
    model.meshes = {mesh};
    ModelNode root;
    root.mesh = 0;
    model.nodes = {root};
}

std::vector<Mat4> worldTransforms(const ImportedModel& model) {
    std::vector<Mat4> worlds(model.nodes.size());
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const ModelNode& node = model.nodes[i];
        // Only worlds before i are filled in, so a parent at or after i cannot be used. This also
        // ends cycles: a node that is its own parent becomes a root.
        const bool root = node.parent < 0 || std::size_t(node.parent) >= i;
        // With parents -1, 0, 1 the third node's world is local2 * local1 * local0, each node's
        // own transform applied first.
        worlds[i] = root ? node.local : multiply(node.local, worlds[std::size_t(node.parent)]);
    }
    return worlds;
}

void forEachPlacement(const ImportedModel& model, const std::vector<Mat4>& worlds,
                      const std::function<void(std::size_t node, const Mat4& placed)>& visit) {
    // Nodes beyond the end of worlds are passed over. The matrix given to visit may be a
    // temporary, so a visitor that needs it after the call must copy it.
    for (std::size_t n = 0; n < model.nodes.size() && n < worlds.size(); ++n) {
        const ModelNode& node = model.nodes[n];
        if (node.mesh < 0) continue;
        // A count of 0 means the node is not instanced, and it draws once; it does not mean that
        // it draws nothing.
        if (node.instanceCount == 0) {
            visit(n, worlds[n]);
            continue;
        }
        const std::uint64_t end = std::uint64_t{node.firstInstance} + node.instanceCount;
        for (std::uint64_t i = node.firstInstance; i < end && i < model.instances.size(); ++i)
            visit(n, multiply(model.instances[i], worlds[n]));
    }
}

// Compared exactly, with no tolerance: a scale of 0.999 is not the identity, nor is a matrix with
// a NaN in it.
bool isIdentity(const Mat4& transform) {
    const Mat4 one = identity();
    for (int i = 0; i < 16; ++i) {
        if (transform.m[i] != one.m[i]) return false;
    }
    return true;
}

// A determinant of exactly 0, from a transform that flattens, does not count as mirroring.
bool mirrors(const Mat4& transform) {
    return determinant3(transform) < 0;
}

void forEachPlacedBatch(
    const ImportedModel& model,
    const std::function<void(const ModelVertex* vertices, std::size_t count)>& visit) {
    // A model read with no tree of its own draws as one node at the identity would.
    const bool plain = model.nodes.empty() ||
                       (model.nodes.size() == 1 && model.nodes[0].mesh >= 0 &&
                        model.nodes[0].instanceCount == 0 && isIdentity(model.nodes[0].local));
    // In this case visit is called once even when there are no vertices, with a count of 0.
    if (plain) {
        visit(model.vertices.data(), model.vertices.size());
        return;
    }
    const std::vector<Mat4> worlds = worldTransforms(model);
    const std::vector<std::vector<std::uint32_t>> used = verticesOfMeshes(model);
    // Batches are filled across nodes and bound the copy held at once: 10000 placed vertices come
    // as 4096, 4096 and 1808. The storage is used again after each call, so a visitor must not
    // keep the pointer.
    constexpr std::size_t batchSize = 4096;
    std::vector<ModelVertex> batch;
    batch.reserve(batchSize);
    forEachPlacement(model, worlds, [&](std::size_t n, const Mat4& placed) {
        const int mesh = model.nodes[n].mesh;
        if (std::size_t(mesh) >= used.size()) return;
        const Placement place(placed);
        for (const std::uint32_t index : used[std::size_t(mesh)]) {
            batch.push_back(place(model.vertices[index]));
            if (batch.size() == batchSize) {
                visit(batch.data(), batch.size());
                batch.clear();
            }
        }
    });
    // Hands over the remainder; without it a model of fewer than 4096 placed vertices would never
    // be visited.
    if (!batch.empty()) visit(batch.data(), batch.size());
}

ModelBounds modelBounds(const ImportedModel& model) {
    ModelBounds bounds;
    // The first vertex sets both ends of the box, so the zeros it starts with do not pull it to
    // the origin: a lone vertex at (5, 5, 5) gives min and max of 5.
    bool first = true;
    forEachPlacedBatch(model, [&](const ModelVertex* vertices, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) {
            const float p[3] = {vertices[k].x, vertices[k].y, vertices[k].z};
            for (int i = 0; i < 3; ++i) {
                if (first || p[i] < bounds.min[i]) bounds.min[i] = p[i];
                if (first || p[i] > bounds.max[i]) bounds.max[i] = p[i];
            }
            // Cleared only after all three axes, or y and z would be compared with the starting
            // zeros.
            first = false;
        }
    });
    return bounds;
}

bool drawsSomeArea(const ImportedModel& model) {
    const std::vector<Mat4> worlds = worldTransforms(model);
    bool some = false;
    forEachPlacement(model, worlds, [&](std::size_t n, const Mat4& placed) {
        // forEachPlacement cannot be stopped early, so once something is found the remaining
        // placements are skipped here.
        if (!some) some = placementDrawsSomething(model, model.nodes[n].mesh, placed);
    });
    return some;
}

bool bakeNodes(ImportedModel& model, LoadFailure& failure) {
    const std::vector<Mat4> worlds = worldTransforms(model);
    const std::vector<std::vector<std::uint32_t>> used = verticesOfMeshes(model);
    // What the drawn-out model will hold, counted before any of it is made.
    std::uint64_t indexTotal = 0;
    for (const ModelNode& node : model.nodes) {
        if (node.mesh < 0 || std::size_t(node.mesh) >= model.meshes.size()) continue;
        const ModelMesh& mesh = model.meshes[std::size_t(node.mesh)];
        std::uint64_t meshIndices = 0;
        for (std::uint64_t p = mesh.firstPart;
             p < std::uint64_t{mesh.firstPart} + mesh.partCount && p < model.parts.size(); ++p) {
            meshIndices += model.parts[p].indexCount;
        }
        // A node without instances counts once, as forEachPlacement draws it: 300 indices add 300,
        // or 3000 with 10 instances. Indices that are dropped later are counted too, so this is an
        // upper bound.
        indexTotal += meshIndices * std::max<std::uint64_t>(node.instanceCount, 1);
    }
    if (indexTotal > importLimits::indices) {
        failure.set("its nodes draw %llu triangles; at most %llu are taken",
                    static_cast<unsigned long long>(indexTotal / 3),
                    static_cast<unsigned long long>(importLimits::indices / 3));
        return false;
    }

    // Everything is built apart from model, which is written only after the last step that can
    // fail; that is how a refusal or a lack of storage leaves it as it was.
    ImportedModel baked;
    PartAssembly assembly;
    // What else a vertex carries goes where it goes.
    const bool withExtras = model.extras.size() == model.vertices.size() && !model.extras.empty();
    // The walk goes on after a refusal, so this flag makes the later placements return at once.
    bool fits = true;
    try {
        // The new number of each old vertex for the placement under way. Entries from earlier
        // placements may linger, but a mesh's in-range corners are all in its used list and are
        // renumbered before being read: three vertices drawn twice become 0, 1, 2 and then 3, 4,
        // 5.
        std::vector<std::uint32_t> bakedOf(model.vertices.size(), 0);
        forEachPlacement(model, worlds, [&](std::size_t n, const Mat4& placed) {
            const int meshIndex = model.nodes[n].mesh;
            if (!fits || std::size_t(meshIndex) >= used.size()) return;
            const std::vector<std::uint32_t>& vertices = used[std::size_t(meshIndex)];
            if (baked.vertices.size() + vertices.size() > importLimits::vertices) {
                failure.set("its nodes draw more than %llu vertices",
                            static_cast<unsigned long long>(importLimits::vertices));
                fits = false;
                return;
            }
            const Placement place(placed);
            for (const std::uint32_t index : vertices) {
                // Taken before the push, when the size is the number the new vertex is about to
                // get.
                bakedOf[index] = static_cast<std::uint32_t>(baked.vertices.size());
                baked.vertices.push_back(place(model.vertices[index]));
                if (withExtras) baked.extras.push_back(place(model.extras[index]));
            }
            const bool reverse = mirrors(placed);
            const ModelMesh& mesh = model.meshes[std::size_t(meshIndex)];
            for (std::uint64_t p = mesh.firstPart;
                 p < std::uint64_t{mesh.firstPart} + mesh.partCount && p < model.parts.size();
                 ++p) {
                const ModelPart& part = model.parts[p];
                const std::uint32_t corners = cornersOf(part.primitive);
                for (std::uint64_t t = 0; t + corners <= part.indexCount; t += corners) {
                    const std::uint64_t at = std::uint64_t{part.firstIndex} + t;
                    if (at + corners > model.indices.size()) break;
                    const std::uint32_t* corner = &model.indices[at];
                    std::uint32_t c[3] = {0, 0, 0};
                    bool inRange = true;
                    for (std::uint32_t k = 0; k < corners; ++k) {
                        // Once false it stays false, so one corner out of range drops the whole
                        // triangle, line or point.
                        inRange = inRange && corner[k] < bakedOf.size();
                        if (inRange) c[k] = bakedOf[corner[k]];
                    }
                    if (!inRange) continue;
                    if (part.primitive == PrimitiveKind::points) {
                        assembly.addPoint(part.material, c[0]);
                    } else if (part.primitive == PrimitiveKind::lines) {
                        assembly.addLine(part.material, c[0], c[1]);
                    } else if (reverse) {
                        // Swapping two corners undoes the turn the mirror gave the triangle. The
                        // drawn-out model has a single root at the identity, so no node transform
                        // is left to tell a renderer to turn its front face.
                        assembly.add(part.material, c[0], c[2], c[1]);
                    } else {
                        assembly.add(part.material, c[0], c[1], c[2]);
                    }
                }
            }
        });
        if (!fits) return false;
        const std::vector<int> materials = assembly.materials();
        assembly.appendParts(baked, materials);
    } catch (const std::bad_alloc&) {
        failure.set("no storage for the %llu triangles its nodes draw",
                    static_cast<unsigned long long>(indexTotal / 3));
        return false;
    }
    giveSingleNode(baked);
    // Moved list by list because baked holds no materials or pictures: replacing the whole model
    // would lose those its parts still refer to by number.
    model.vertices = std::move(baked.vertices);
    model.extras = std::move(baked.extras);
    model.indices = std::move(baked.indices);
    model.parts = std::move(baked.parts);
    model.meshes = std::move(baked.meshes);
    model.nodes = std::move(baked.nodes);
    model.instances.clear();
    // Drawn out, the model stands still in its rest pose: what moved or bent it named nodes and
    // meshes it no longer has.
    model.animations.clear();
    model.skins.clear();
    // The skin weights and morphOf go by the old vertex numbers. makeNormals takes a list that is
    // not empty as one entry a vertex, so leftovers would be read for the wrong vertices.
    model.skinWeights.clear();
    model.morphOf.clear();
    model.morphDeltas.clear();
    model.cameras.clear();
    model.lights.clear();
    return true;
}
