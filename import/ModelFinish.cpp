// Turning upright, making normals with a crease angle, and the checks on a finished model.
#include "import/ModelFinish.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "import/FaceVector.h"
#include "import/ImportLimits.h"
#include "import/ModelTree.h"
#include "import/TangentFrame.h"
#include "platform/EndRequest.h"
#include "platform/LoadFailure.h"

namespace {

using faceVector::dot;
using faceVector::faceNormal;
using faceVector::Vector;

// A node drawn in instances places its copies by more than its own transform.
bool isSingleIdentityNode(const ImportedModel& model) {
    // Where this holds, turnUpright may turn the vertices themselves, since no transform stands
    // between them and the model's frame. A model without nodes counts as well.
    return model.nodes.empty() || (model.nodes.size() == 1 && isIdentity(model.nodes[0].local) &&
                                   model.nodes[0].instanceCount == 0);
}

// True for a count of zero, without touching values, so an empty array's pointer may be passed.
bool finiteValues(const float* values, int count) {
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) return false;
    }
    return true;
}

// A material's pictures exist and its numbers are numbers.
bool checkMaterial(const ImportedModel& model, std::size_t index, LoadFailure& failure) {
    const ModelMaterial& material = model.materials[index];
    const ModelTextureRef* const textures[] = {
        &material.baseColorTexture, &material.metallicRoughnessTexture, &material.normalTexture,
        &material.occlusionTexture, &material.emissiveTexture};
    for (const ModelTextureRef* texture : textures) {
        // -1 stands for no picture. The size is made signed for the comparison; against an
        // unsigned one, -1 would turn into a huge number and be refused.
        if (texture->image < -1 || texture->image >= static_cast<long long>(model.images.size())) {
            failure.set("material %zu names picture %d; the model has %zu", index, texture->image,
                        model.images.size());
            return false;
        }
        if (texture->texCoord < 0 || texture->texCoord > 1) {
            failure.set("material %zu names texture coordinate set %d", index, texture->texCoord);
            return false;
        }
        if (!finiteValues(texture->transform, 6)) {
            failure.set("material %zu has a texture transform that is not finite", index);
            return false;
        }
    }
    // Gathered so that one call tests them all; the 8 below must follow the length of this list.
    const float factors[] = {material.metallic,          material.roughness,   material.normalScale,
                             material.occlusionStrength, material.alphaCutoff, material.emissive[0],
                             material.emissive[1],       material.emissive[2]};
    if (!finiteValues(material.baseColor, 4) || !finiteValues(factors, 8)) {
        failure.set("material %zu has a factor that is not a finite number", index);
        return false;
    }
    return true;
}

// The extras, where there are any, one a vertex, with the values their kinds say are there
// finite; a tangent of w 0 is one still to be made.
bool checkExtras(const ImportedModel& model, LoadFailure& failure) {
    // Extras are optional as a whole, but kinds that are flagged promise them, so flags without
    // extras are refused.
    if (model.extras.empty()) {
        // A model of no vertices is refused for its triangles, further on.
        if (!model.extraKinds.any() || model.vertices.empty()) return true;
        failure.set(
            "its vertices are said to carry tangents, colours or a second set, and none do");
        return false;
    }
    // Extras are matched to vertices by position, so the two arrays must be equally long.
    if (model.extras.size() != model.vertices.size()) {
        failure.set("%zu vertices and %zu vertex extras", model.vertices.size(),
                    model.extras.size());
        return false;
    }
    for (const ModelVertexExtra& extra : model.extras) {
        // Values of a kind that is not flagged are not looked at and may hold anything.
        if ((model.extraKinds.tangents && !finiteValues(extra.tangent, 4)) ||
            (model.extraKinds.secondTexCoords &&
             (!std::isfinite(extra.tu1) || !std::isfinite(extra.tv1)))) {
            failure.set("a vertex tangent or texture coordinate that is not a finite number");
            return false;
        }
    }
    return true;
}

// The vertices a mesh's parts draw, each once or more, given to visit until it says stop.
template <typename Visit>
bool eachVertexOf(const ImportedModel& model, const ModelMesh& mesh, Visit visit) {
    // The sums are made in std::size_t so that a start and a count of 32 bits cannot wrap. The
    // ranges themselves are taken on trust here: checkModel has already held parts and indices to
    // their arrays. A mesh without parts gives true.
    for (std::size_t p = mesh.firstPart; p < std::size_t{mesh.firstPart} + mesh.partCount; ++p) {
        const ModelPart& part = model.parts[p];
        for (std::size_t i = part.firstIndex; i < std::size_t{part.firstIndex} + part.indexCount;
             ++i) {
            if (!visit(model.indices[i])) return false;
        }
    }
    return true;
}

// Skins whose joints are nodes and whose every vertex names one of them, morph targets whose
// every vertex has its deltas, animations that move what there is: what the player and the
// shaders index by, without looking again. Run after the tree's own checks.
bool checkMotion(const ImportedModel& model, LoadFailure& failure) {
    const std::size_t vertices = model.vertices.size();
    // Joints and morph targets may each be missing, but where present they go by vertex position.
    if ((!model.skinWeights.empty() && model.skinWeights.size() != vertices) ||
        (!model.morphOf.empty() && model.morphOf.size() != vertices)) {
        failure.set("%zu vertices, %zu with joints and %zu with morph targets", vertices,
                    model.skinWeights.size(), model.morphOf.size());
        return false;
    }
    if (model.skins.size() > importLimits::skins ||
        model.morphDeltas.size() > importLimits::morphDeltas) {
        failure.set("%zu skins and %zu morph deltas; at most %llu and %llu are taken",
                    model.skins.size(), model.morphDeltas.size(),
                    static_cast<unsigned long long>(importLimits::skins),
                    static_cast<unsigned long long>(importLimits::morphDeltas));
        return false;
    }
    // Signed, so that a negative node number compares as negative.
    const long long nodes = static_cast<long long>(model.nodes.size());
    for (std::size_t s = 0; s < model.skins.size(); ++s) {
        const ModelSkin& skin = model.skins[s];
        // Each joint is paired with the matrix at its own position. A skin of no joints is
        // refused, as no vertex could name one.
        if (skin.joints.empty() || skin.joints.size() > importLimits::joints ||
            skin.inverseBind.size() != skin.joints.size()) {
            failure.set("skin %zu has %zu joints and %zu inverse bind matrices", s,
                        skin.joints.size(), skin.inverseBind.size());
            return false;
        }
        for (const int joint : skin.joints) {
            if (joint < 0 || joint >= nodes) {
                failure.set("skin %zu names node %d as a joint; the model has %lld", s, joint,
                            nodes);
                return false;
            }
        }
        for (const Mat4& matrix : skin.inverseBind) {
            if (!finiteValues(matrix.m, 16)) {
                failure.set("skin %zu has an inverse bind matrix that is not finite", s);
                return false;
            }
        }
    }
    for (const ModelVertexSkin& skin : model.skinWeights) {
        if (!finiteValues(skin.weights, 4)) {
            failure.set("a vertex weight that is not a finite number");
            return false;
        }
    }
    // The largest value marks a mesh that no node draws with a skin; such a mesh's joints are not
    // checked below.
    std::vector<std::size_t> fewestJoints(model.meshes.size(), SIZE_MAX);
    for (std::size_t n = 0; n < model.nodes.size(); ++n) {
        const ModelNode& node = model.nodes[n];
        // A node with a skin must have a mesh, and the model must have weights. The loops below
        // rely on both when they index fewestJoints by node.mesh and skinWeights by vertex.
        if (node.skin < -1 || node.skin >= static_cast<long long>(model.skins.size()) ||
            (node.skin >= 0 && (node.mesh < 0 || model.skinWeights.empty()))) {
            failure.set("node %zu names skin %d; the model has %zu, and joints for %zu vertices", n,
                        node.skin, model.skins.size(), model.skinWeights.size());
            return false;
        }
        // The separate parts are tested only where the node says it has them; its matrix was
        // tested in checkModel.
        if (node.hasTransformParts && (!finiteValues(node.transformParts.translation, 3) ||
                                       !finiteValues(node.transformParts.rotation, 4) ||
                                       !finiteValues(node.transformParts.scale, 3))) {
            failure.set("node %zu has a transform that is not a finite number", n);
            return false;
        }
        if (node.skin < 0) continue;
        std::size_t& fewest = fewestJoints[std::size_t(node.mesh)];
        // A mesh drawn with skins of 40 and 25 joints must keep its joints below 25. Holding it to
        // the smallest means one walk over its vertices, however many nodes draw it.
        fewest = std::min(fewest, model.skins[std::size_t(node.skin)].joints.size());
    }
    // Each mesh's vertices once, against the fewest joints a skin it is drawn with has.
    for (std::size_t m = 0; m < model.meshes.size(); ++m) {
        const std::size_t joints = fewestJoints[m];
        if (joints == SIZE_MAX) continue;
        std::uint32_t past = 0;
        const bool inSkin = eachVertexOf(model, model.meshes[m], [&](std::uint32_t v) {
            // Every joint the vertex lists must exist, whatever weight goes with it.
            for (const std::uint16_t joint : model.skinWeights[v].joints) {
                if (joint >= joints) {
                    past = joint;
                    return false;
                }
            }
            return true;
        });
        if (!inSkin) {
            failure.set("mesh %zu's vertices name joint %u; a skin it is drawn with has %zu", m,
                        past, joints);
            return false;
        }
    }
    for (std::size_t m = 0; m < model.meshes.size(); ++m) {
        const ModelMorphTargets& morph = model.meshes[m].morph;
        // One default weight a target, so a mesh without targets must have none.
        if (morph.defaultWeights.size() != morph.targetCount ||
            !finiteValues(morph.defaultWeights.data(), int(morph.defaultWeights.size()))) {
            failure.set("mesh %zu has %zu morph weights for %u targets, or one not finite", m,
                        morph.defaultWeights.size(), morph.targetCount);
            return false;
        }
        if (morph.targetCount == 0) continue;
        const bool whole =
            !model.morphOf.empty() && eachVertexOf(model, model.meshes[m], [&](std::uint32_t v) {
                const std::uint32_t first = model.morphOf[v];
                // A vertex's deltas lie in a row from first, one a target. With 100 deltas and 4
                // targets first may be at most 96. Testing first against the size beforehand keeps
                // the subtraction from wrapping.
                return first != noMorph && first <= model.morphDeltas.size() &&
                       morph.targetCount <= model.morphDeltas.size() - first;
            });
        if (!whole) {
            failure.set("mesh %zu has %u morph targets, and a vertex without its deltas", m,
                        morph.targetCount);
            return false;
        }
    }
    for (const ModelMorphDelta& delta : model.morphDeltas) {
        if (!finiteValues(delta.position, 3) || !finiteValues(delta.normal, 3) ||
            !finiteValues(delta.tangent, 3)) {
            failure.set("a morph target delta that is not a finite number");
            return false;
        }
    }
    for (std::size_t a = 0; a < model.animations.size(); ++a) {
        const ModelAnimation& animation = model.animations[a];
        for (const AnimationSampler& sampler : animation.samplers) {
            // A cubic spline key holds three values where the others hold one: 10 keys of width 3
            // need 90 floats, against 30.
            const std::uint64_t perKey =
                sampler.interpolation == AnimationSampler::Interpolation::cubicSpline ? 3 : 1;
            // The order counts: times must be known to hold something before its first entry is
            // read. A first time that is NaN fails the comparison with zero.
            bool sound = !sampler.times.empty() && sampler.width > 0 &&
                         sampler.values.size() == sampler.times.size() * perKey * sampler.width &&
                         sampler.times[0] >= 0.0f &&
                         finiteValues(sampler.values.data(), int(sampler.values.size()));
            // Times may repeat but not go back. The loop ends at the first bad key, and does not
            // start if the sampler has already failed.
            for (std::size_t k = 0; sound && k < sampler.times.size(); ++k)
                sound = std::isfinite(sampler.times[k]) &&
                        (k == 0 || sampler.times[k] >= sampler.times[k - 1]);
            if (!sound) {
                failure.set("animation %zu has a sampler whose keys are not what it needs", a);
                return false;
            }
        }
        for (const AnimationChannel& channel : animation.channels) {
            // These bounds come before the lookups below, which index by both the channel's node
            // and its sampler.
            bool sound = channel.node >= 0 && channel.node < nodes && channel.sampler >= 0 &&
                         std::size_t(channel.sampler) < animation.samplers.size();
            if (sound) {
                const std::uint32_t width = animation.samplers[std::size_t(channel.sampler)].width;
                const int mesh = model.nodes[std::size_t(channel.node)].mesh;
                switch (channel.path) {
                    case AnimationChannel::Path::translation:
                    case AnimationChannel::Path::scale:
                        sound = width == 3;
                        break;
                    case AnimationChannel::Path::rotation:
                        sound = width == 4;
                        break;
                    case AnimationChannel::Path::weights:
                        // A key of this path carries one weight for each target of the node's
                        // mesh. The mesh may be -1, so that is tested before it is used as an
                        // index.
                        sound =
                            mesh >= 0 && width == model.meshes[std::size_t(mesh)].morph.targetCount;
                        break;
                    // A path value outside the named ones is refused here and does not reach the
                    // player.
                    default:
                        sound = false;
                }
            }
            if (!sound) {
                failure.set("animation %zu has a channel that moves nothing there is", a);
                return false;
            }
        }
        // A duration of zero is accepted, as an animation with a single key at time 0 may have.
        if (!std::isfinite(animation.duration) || animation.duration < 0.0f) {
            failure.set("animation %zu lasts %g seconds", a, double(animation.duration));
            return false;
        }
    }
    for (const ModelCamera& camera : model.cameras) {
        // All six are tested whatever the kind of camera, so a reader must give finite values even
        // to those its camera does not use.
        const float values[] = {camera.yfov, camera.aspect, camera.xmag,
                                camera.ymag, camera.znear,  camera.zfar};
        if (camera.node < 0 || camera.node >= nodes || !finiteValues(values, 6)) {
            failure.set("a camera on node %d, or one not finite", camera.node);
            return false;
        }
    }
    for (const ModelLight& light : model.lights) {
        const float values[] = {light.colour[0], light.colour[1], light.colour[2], light.intensity,
                                light.range,     light.innerCone, light.outerCone};
        if (light.node < 0 || light.node >= nodes || !finiteValues(values, 7)) {
            failure.set("a light on node %d, or one not finite", light.node);
            return false;
        }
    }
    return true;
}

// Whether a vertex that a triangle uses has a normal of no length or no number.
bool someUnsoundNormal(const ImportedModel& model) {
    for (const ModelPart& part : model.parts) {
        // Normals of vertices that only lines or points use do not count, so they alone never
        // cause normals to be made.
        if (part.primitive != PrimitiveKind::triangles) continue;
        for (std::size_t i = part.firstIndex; i < std::size_t{part.firstIndex} + part.indexCount;
             ++i) {
            if (!hasSoundNormal(model.vertices[model.indices[i]])) return true;
        }
    }
    return false;
}

}  // namespace

// Works in one of two ways: a single plain node has its vertices, tangents and morph deltas turned
// in place, while anything with a tree, instances, skins or animations gets a new root node and
// keeps its vertices. An up axis of plusY changes nothing.
void turnUpright(ImportedModel& model, UpAxis up) {
    // Each row gives a new coordinate as +-1 times an old one. The file's axes are
    // right-handed and its z is the program's -z, so the file's +z is the program's -z.
    struct Row {
        int axis;
        float sign;
    };
    // Starts as no turn at all; each case replaces two rows. Every case must remain a rotation,
    // never a mirror, because the triangles' winding and the tangents' w are left as they are.
    Row rows[3] = {{0, 1}, {1, 1}, {2, 1}};
    switch (up) {
        case UpAxis::plusY:
            return;
        case UpAxis::minusY:  // half a turn about x
            rows[1] = {1, -1}, rows[2] = {2, -1};
            break;
        case UpAxis::plusZ:  // the program's -z up; the file's -y (its front) comes forward
            // The new y is the old z negated and the new z is the old y: (0, 0, -1) becomes (0, 1,
            // 0).
            rows[1] = {2, -1}, rows[2] = {1, 1};
            break;
        case UpAxis::minusZ:
            // The opposite quarter turn: (0, 0, 1) becomes (0, 1, 0).
            rows[1] = {2, 1}, rows[2] = {1, -1};
            break;
        case UpAxis::plusX:  // a quarter turn about z
            // The new x is the old y negated and the new y is the old x, so (1, 0, 0) becomes (0,
            // 1, 0).
            rows[0] = {1, -1}, rows[1] = {0, 1};
            break;
        case UpAxis::minusX:
            rows[0] = {1, 1}, rows[1] = {0, -1};
            break;
    }
    // What moves or bends goes by its nodes, which the vertices' turn would leave behind.
    const bool moves = !model.animations.empty() || !model.skins.empty();
    if (moves || !isSingleIdentityNode(model)) {
        // A tree is turned by a new root above its own: an animation of an old root, which
        // sets that node's local transform, keeps the turn.
        ModelNode root;
        root.local = Mat4{};
        root.local.m[15] = 1.0f;
        // Column-major: the column is the old axis, the row the new coordinate. For plusZ this
        // sets m[0] to 1, m[9] to -1 and m[6] to 1.
        for (int c = 0; c < 3; ++c) root.local.m[4 * rows[c].axis + c] = rows[c].sign;
        // The root goes in at 0, so every index moves up by one: parent 2 becomes 3, and an old
        // root's -1 becomes 0. Done before the insertion so that the new root is not touched, and
        // parents still come before their children.
        for (ModelNode& node : model.nodes) node.parent = node.parent < 0 ? 0 : node.parent + 1;
        model.nodes.insert(model.nodes.begin(), root);
        // Everything that names a node names the one after it now.
        for (ModelAnimation& animation : model.animations) {
            for (AnimationChannel& channel : animation.channels) ++channel.node;
        }
        for (ModelSkin& skin : model.skins) {
            for (int& joint : skin.joints) ++joint;
        }
        // Only fields that hold a node's index are raised. A node's own mesh and skin index other
        // arrays, which have not moved.
        for (ModelCamera& camera : model.cameras) ++camera.node;
        for (ModelLight& light : model.lights) ++light.node;
        // The vertices stay in the file's frame here; turning them as well would apply the turn
        // twice.
        return;
    }
    for (ModelVertex& v : model.vertices) {
        // Copied first, because the rows exchange coordinates: writing v.y straight away would
        // lose the old y that v.z may need.
        const float p[3] = {v.x, v.y, v.z};
        const float n[3] = {v.nx, v.ny, v.nz};
        v.x = rows[0].sign * p[rows[0].axis];
        v.y = rows[1].sign * p[rows[1].axis];
        v.z = rows[2].sign * p[rows[2].axis];
        v.nx = rows[0].sign * n[rows[0].axis];
        v.ny = rows[1].sign * n[rows[1].axis];
        v.nz = rows[2].sign * n[rows[2].axis];
    }
    // A rotation keeps handedness: the tangents turn with the normals and keep their w.
    for (ModelVertexExtra& extra : model.extras) {
        const float t[3] = {extra.tangent[0], extra.tangent[1], extra.tangent[2]};
        // The fourth value, w, is outside the loop. A tangent of zeros, still to be made, stays
        // zeros.
        for (int c = 0; c < 3; ++c) extra.tangent[c] = rows[c].sign * t[rows[c].axis];
    }
    // Morph targets move the vertices in the turned frame too.
    for (ModelMorphDelta& delta : model.morphDeltas) {
        for (float* moved : {delta.position, delta.normal, delta.tangent}) {
            const float d[3] = {moved[0], moved[1], moved[2]};
            for (int c = 0; c < 3; ++c) moved[c] = rows[c].sign * d[rows[c].axis];
        }
    }
}

bool hasSoundNormal(const ModelVertex& v) {
    // One sum answers for all three: a NaN or infinite component, or one so large that its square
    // overflows, makes it not finite. The limit on the squared length is a length of 1e-6.
    const float lengthSquared = v.nx * v.nx + v.ny * v.ny + v.nz * v.nz;
    return std::isfinite(lengthSquared) && lengthSquared > 1e-12f;
}

// Takes plain counts and no model, so it can also be asked before the arrays are built.
bool treeCountsFit(std::size_t nodes, std::size_t meshes, std::size_t materials,
                   LoadFailure& failure) {
    if (nodes <= importLimits::nodes && meshes <= importLimits::meshes &&
        materials <= importLimits::materials)
        return true;
    failure.set("%zu nodes, %zu meshes and %zu materials; at most %llu, %llu and %llu are taken",
                nodes, meshes, materials, static_cast<unsigned long long>(importLimits::nodes),
                static_cast<unsigned long long>(importLimits::meshes),
                static_cast<unsigned long long>(importLimits::materials));
    return false;
}

// The checks build on each other and their order must be kept: indices are held to the vertices,
// parts to the indices, meshes to the parts and nodes to the meshes before checkMotion and the
// geometry steps at the end index by them unchecked. The first failure sets the reason and ends
// the work.
bool checkModel(const ImportedModel& model, LoadFailure& failure) {
    if (model.vertices.size() > importLimits::vertices ||
        model.indices.size() > importLimits::indices) {
        failure.set("%zu vertices and %zu indices; at most %llu and %llu are taken",
                    model.vertices.size(), model.indices.size(),
                    static_cast<unsigned long long>(importLimits::vertices),
                    static_cast<unsigned long long>(importLimits::indices));
        return false;
    }
    if (!treeCountsFit(model.nodes.size(), model.meshes.size(), model.materials.size(), failure))
        return false;
    // Lines and points take fewer corners than three, so the whole count is tested only where all
    // parts are triangles; the loop over parts tests each by its own kind.
    bool onlyTriangles = true;
    for (const ModelPart& part : model.parts) {
        onlyTriangles = onlyTriangles && part.primitive == PrimitiveKind::triangles;
    }
    if (onlyTriangles && model.indices.size() % 3 != 0) {
        failure.set("%zu indices, not whole triangles", model.indices.size());
        return false;
    }
    // Every index is tested, whichever part it belongs to; everything after this looks vertices up
    // by index without asking again.
    for (const std::uint32_t index : model.indices) {
        if (index >= model.vertices.size()) {
            failure.set("index %u; the model has %zu vertices", index, model.vertices.size());
            return false;
        }
    }
    for (const ModelVertex& v : model.vertices) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            failure.set("a vertex position that is not a finite number");
            return false;
        }
    }
    if (!checkExtras(model, failure)) return false;
    // The index at which the next part must begin. Parts have to follow one another without gap or
    // overlap: after one of 6 indices from 0, the next must start at 6.
    std::uint64_t covered = 0;
    for (std::size_t p = 0; p < model.parts.size(); ++p) {
        const ModelPart& part = model.parts[p];
        // Comes before cornersOf, which is then asked only about the three known kinds.
        if (part.primitive != PrimitiveKind::triangles && part.primitive != PrimitiveKind::lines &&
            part.primitive != PrimitiveKind::points) {
            failure.set("part %zu draws primitives of kind %u, which there are none of", p,
                        static_cast<unsigned>(part.primitive));
            return false;
        }
        // covered never exceeds the number of indices, so the subtraction cannot wrap, however
        // large a part's count is.
        if (part.firstIndex != covered || part.indexCount % cornersOf(part.primitive) != 0 ||
            part.indexCount > model.indices.size() - covered) {
            failure.set("its parts do not divide its triangles, lines and points");
            return false;
        }
        covered += part.indexCount;
        if (part.material < -1 || part.material >= static_cast<long long>(model.materials.size())) {
            failure.set("part %zu names material %d; the model has %zu", p, part.material,
                        model.materials.size());
            return false;
        }
    }
    // Indices left over after the last part belong to no part and are refused. So is a model with
    // indices and no parts.
    if (covered != model.indices.size()) {
        failure.set("its parts do not divide its triangles, lines and points");
        return false;
    }
    for (std::size_t m = 0; m < model.materials.size(); ++m) {
        if (!checkMaterial(model, m, failure)) return false;
    }
    // The same rule one level up: meshes must share out the parts in order, each part belonging to
    // exactly one mesh.
    covered = 0;
    for (const ModelMesh& mesh : model.meshes) {
        if (mesh.firstPart != covered || mesh.partCount > model.parts.size() - covered) {
            failure.set("its meshes do not divide its parts");
            return false;
        }
        covered += mesh.partCount;
    }
    if (covered != model.parts.size()) {
        failure.set("its meshes do not divide its parts");
        return false;
    }
    for (std::size_t n = 0; n < model.nodes.size(); ++n) {
        const ModelNode& node = model.nodes[n];
        // A parent must stand earlier in the array than its child. That rules out cycles and lets
        // a single pass from front to back find each parent's transform ready.
        if (node.parent < -1 || node.parent >= static_cast<long long>(n)) {
            failure.set("node %zu names parent %d, which does not come before it", n, node.parent);
            return false;
        }
        if (node.mesh < -1 || node.mesh >= static_cast<long long>(model.meshes.size())) {
            failure.set("node %zu names mesh %d; the model has %zu", n, node.mesh,
                        model.meshes.size());
            return false;
        }
        for (const float value : node.local.m) {
            if (!std::isfinite(value)) {
                failure.set("node %zu has a transform that is not a finite number", n);
                return false;
            }
        }
        // The start is compared first so that the subtraction cannot wrap. With a count of zero,
        // firstInstance is not looked at.
        if (node.instanceCount != 0 &&
            (node.mesh < 0 || node.firstInstance > model.instances.size() ||
             node.instanceCount > model.instances.size() - node.firstInstance)) {
            failure.set("node %zu names instances %u to %llu; the model has %zu", n,
                        node.firstInstance,
                        static_cast<unsigned long long>(std::uint64_t{node.firstInstance} +
                                                        node.instanceCount),
                        model.instances.size());
            return false;
        }
    }
    if (model.instances.size() > importLimits::instances) {
        failure.set("%zu instances; at most %llu are taken", model.instances.size(),
                    static_cast<unsigned long long>(importLimits::instances));
        return false;
    }
    for (const Mat4& instance : model.instances) {
        if (!finiteValues(instance.m, 16)) {
            failure.set("an instance's transform that is not a finite number");
            return false;
        }
    }
    // Must follow the node loop: it uses node.mesh as an index after testing only that it is not
    // negative.
    if (!checkMotion(model, failure)) return false;
    // Something to see: a triangle of some area, or a line or a point.
    bool someArea = false;
    // Serves the wording alone: it tells a model whose triangles are all flat from one that has
    // none.
    bool someTriangle = false;
    for (const ModelPart& part : model.parts) {
        if (part.primitive != PrimitiveKind::triangles) {
            someArea = someArea || part.indexCount > 0;
            continue;
        }
        someTriangle = someTriangle || part.indexCount > 0;
        // Steps by whole triangles and stops at the first with an area, so a usual model costs
        // only a few of these.
        for (std::size_t c = part.firstIndex;
             c + 3 <= std::size_t{part.firstIndex} + part.indexCount && !someArea; c += 3) {
            const Vector n = faceNormal(model, c);
            // A triangle whose corners coincide or lie in a line has a zero normal. A NaN fails
            // this comparison too and so does not count as area.
            someArea = dot(n, n) > 0;
        }
    }
    if (!someArea) {
        failure.set(someTriangle ? "no triangle of non-zero area" : "no triangles");
        return false;
    }
    bool drawn = false;
    // A mesh that no node names is never shown, so one node with a mesh is the least a model
    // needs.
    for (const ModelNode& node : model.nodes) drawn = drawn || node.mesh >= 0;
    if (!drawn) {
        failure.set("no node draws a mesh");
        return false;
    }
    // Each node's transform is finite, but a product of them, or a vertex placed by one, may
    // not be: the box of what is drawn says.
    for (const Mat4& world : worldTransforms(model)) {
        for (const float value : world.m) {
            if (!std::isfinite(value)) {
                failure.set("its nodes' transforms together are beyond what a float holds");
                return false;
            }
        }
    }
    const ModelBounds bounds = modelBounds(model);
    // The box is tested on both sides of each axis, since a vertex may overflow either way.
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(bounds.min[i]) || !std::isfinite(bounds.max[i])) {
            failure.set("its nodes place a vertex beyond what a float holds");
            return false;
        }
    }
    // Where the nodes put them: a node that scales its mesh flat draws nothing to see.
    if (!drawsSomeArea(model)) {
        // The earlier area test looked at the meshes as stored; a node with a scale of zero on two
        // axes passes that one and fails this.
        failure.set("no triangle of non-zero area");
        return false;
    }
    return true;
}

// Takes what a reader made through checking, turning, normals and tangents, in that order. The
// result reaches model only at the end; every failure leaves it empty, with the reason in failure.
bool finishModel(ReadModel& read, const ImportOptions& options, ImportedModel& model,
                 LoadFailure& failure) {
    model = ImportedModel{};
    // A reader that ran on after the end was asked for stops here, before the long steps.
    if (endRequest::wasAsked()) {
        failure.set("%s", endRequest::reason);
        return false;
    }
    // A reference, so all the steps change read.model itself. After a failure it may already be
    // turned or have new normals, and should not be finished a second time.
    ImportedModel& candidate = read.model;
    // A reader of a format without a tree may leave the nodes empty. One is given before the
    // check, which refuses a model where no node draws a mesh.
    if (candidate.nodes.empty()) giveSingleNode(candidate);
    // The checks come first: the steps after them index the vertices.
    if (!checkModel(candidate, failure)) return false;
    // An up axis chosen in the options goes before the one the reader found.
    turnUpright(candidate, options.upGiven ? options.up : read.up);
    // Normals the file lacks are made for every vertex; those it gives that are zero or no
    // number (some exporters write zeros) are made for those vertices alone.
    const bool unsound = read.hasNormals && someUnsoundNormal(candidate);
    // unsound can be true only where the file gave normals, so the two cases exclude each other:
    // none given means all are made, some bad means only those are replaced.
    if (!read.hasNormals || unsound) {
        if (!makeNormals(candidate, 60.0,
                         unsound ? NormalsMade::whereUnsound : NormalsMade::everywhere)) {
            // A false from makeNormals is reported as the asked-for end, with the same reason as
            // at the top of this function.
            failure.set("%s", endRequest::reason);
            return false;
        }
        // Splitting at creases adds vertices after checkModel counted them, so the limit is tested
        // a second time.
        if (candidate.vertices.size() > importLimits::vertices) {
            failure.set("more than %llu vertices once split at creases",
                        static_cast<unsigned long long>(importLimits::vertices));
            return false;
        }
    }
    // After the normals, against which the tangents are made square.
    if (needsTangents(candidate) && !makeTangents(candidate, failure)) return false;
    // Moved only once nothing can fail any more; read.model is left without its contents.
    model = std::move(candidate);
    return true;
}
