// Assimp's skins, morph targets and animations turned into the program's: every position and
// direction mirrored in z as the scene's vertices are, every matrix on both sides.
#include "import/assimp/MotionConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A file's ticks where it says none a second: Assimp's own default.
constexpr double defaultTicksPerSecond = 25.0;
// A vertex names its joints in 16 bits.
constexpr unsigned mostJoints = 1u << 16;
// The lines the child sends; the rest are counted.
constexpr std::size_t keptLines = 64;

// One component that is NaN or infinite is enough to refuse the whole vector.
bool finite(const aiVector3D& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

template <typename... Values>
std::string line(const char* format, Values... values) {
    // snprintf cuts a longer line at 299 characters instead of overrunning the array. Callers cap
    // names with %.100s so that a long one cannot push out the words after it.
    char text[300];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// The nodes that draw the mesh.
std::vector<int> nodesDrawing(const SceneTreeMap& tree, unsigned mesh) {
    std::vector<int> nodes;
    // Several nodes may draw one mesh, so the whole list is walked. The result is empty for a mesh
    // that is not drawn.
    for (const auto& [node, drawn] : tree.drawnMeshes) {
        if (drawn == mesh) nodes.push_back(node);
    }
    return nodes;
}

// The skin of one mesh, or why it cannot be had.
bool skinOf(const aiMesh& mesh, const SceneTreeMap& tree, ModelSkin& skin, std::string& why) {
    // Joint numbers run from 0 to 65535 at this limit, so the narrowing to 16 bits in
    // weighVertices cannot wrap.
    if (mesh.mNumBones > mostJoints) {
        why = line("it has %u bones; at most %u are taken", mesh.mNumBones, mostJoints);
        return false;
    }
    // A joint's place in the skin must equal its bone's place in the mesh, because weighVertices
    // stores the bone's index as the joint. A bad bone therefore refuses the whole skin; skipping
    // it would shift every later joint.
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        const aiBone& bone = *mesh.mBones[b];
        const auto node = tree.nodeByName.find(bone.mName.C_Str());
        if (node == tree.nodeByName.end()) {
            why = line("its bone %.100s names no node", bone.mName.C_Str());
            return false;
        }
        skin.joints.push_back(node->second);
        // The offset matrix takes the mesh's space to the bone's, so it is mirrored on both sides
        // to suit vertices that are mirrored already. joints and inverseBind grow together, one
        // entry a bone.
        skin.inverseBind.push_back(programMatrix(bone.mOffsetMatrix));
        for (const float value : skin.inverseBind.back().m) {
            if (!std::isfinite(value)) {
                why = line("its bone %.100s has a matrix that is not finite", bone.mName.C_Str());
                return false;
            }
        }
    }
    return true;
}

// Each vertex's four heaviest joints, normalised; a vertex of none has its first joint whole.
void weighVertices(const aiMesh& mesh, ModelVertexSkin* vertices) {
    // convertSkins has filled these slots with a weight of 1 on the first joint. Unless cleared,
    // that 1 would compete with the real weights below and usually win.
    for (unsigned i = 0; i < mesh.mNumVertices; ++i) vertices[i] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        const aiBone& bone = *mesh.mBones[b];
        for (unsigned w = 0; w < bone.mNumWeights; ++w) {
            const aiVertexWeight& weight = bone.mWeights[w];
            // An id past the mesh's own vertices would write into another mesh's weights or past
            // the array. Weights that are zero, negative or not finite add nothing and would spoil
            // the sum.
            if (weight.mVertexId >= mesh.mNumVertices || !std::isfinite(weight.mWeight) ||
                weight.mWeight <= 0) {
                continue;
            }
            // The lightest of the four gives way to a heavier one.
            ModelVertexSkin& vertex = vertices[weight.mVertexId];
            // With 0.4, 0.3, 0.2 and 0.1 held, a new 0.25 replaces the 0.1. Empty slots weigh 0,
            // so they fill before any real weight is displaced, and a tie keeps the joint that
            // came first.
            int lightest = 0;
            for (int k = 1; k < 4; ++k) {
                if (vertex.weights[k] < vertex.weights[lightest]) lightest = k;
            }
            if (weight.mWeight > vertex.weights[lightest]) {
                vertex.weights[lightest] = weight.mWeight;
                vertex.joints[lightest] = static_cast<std::uint16_t>(b);
            }
        }
    }
    for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
        ModelVertexSkin& vertex = vertices[i];
        const float sum =
            vertex.weights[0] + vertex.weights[1] + vertex.weights[2] + vertex.weights[3];
        // The negated test catches NaN as well as 0. The sum can also overflow to infinity when
        // the weights themselves are finite, and dividing by that would leave the vertex with no
        // weight at all.
        if (!(sum > 0) || !std::isfinite(sum)) {
            vertex = {{0, 0, 0, 0}, {1, 0, 0, 0}};
            continue;
        }
        // Weights dropped beyond the fourth are shared out in proportion: 0.3, 0.25, 0.2 and 0.15
        // sum to 0.9 and become about 0.333, 0.278, 0.222 and 0.167.
        for (float& weight : vertex.weights) weight /= sum;
    }
}

// Whether Assimp says the key holds its value until the next. Only Assimp from 5.3 on says how
// a key is interpolated (aiAnimInterpolation, whose first, 0, is aiAnimInterpolation_Step);
// before, every key is linear.
template <typename Key>
bool steps(const Key& key) {
    // The test depends on the template's key type, so a key without the member selects the other
    // branch where naming it directly would fail to compile.
    if constexpr (requires { key.mInterpolation; }) {
        // Comparing with the number avoids naming an enumerator that older Assimp headers do not
        // declare.
        return static_cast<int>(key.mInterpolation) == 0;
    } else {
        return false;
    }
}

// The keys of one value as a sampler, in seconds from the animation's start, stepped where
// every key steps; false where their times go back or are not numbers.
template <typename Key, typename Convert>
bool samplerOf(const Key* keys, unsigned count, double ticksPerSecond, std::uint32_t width,
               const Convert& convert, AnimationSampler& sampler) {
    // A sampler has one interpolation for all its keys, so a single linear key makes the whole of
    // it linear. With no keys it is linear too.
    bool stepped = count > 0;
    for (unsigned k = 0; k < count; ++k) stepped = stepped && steps(keys[k]);
    sampler.interpolation =
        stepped ? AnimationSampler::Interpolation::step : AnimationSampler::Interpolation::linear;
    sampler.width = width;
    sampler.times.reserve(count);
    sampler.values.reserve(std::size_t{count} * width);
    for (unsigned k = 0; k < count; ++k) {
        // 50 ticks at 25 a second become 2 seconds. The order is checked after the narrowing to
        // float, the form in which the times are stored.
        const float time = static_cast<float>(keys[k].mTime / ticksPerSecond);
        // Equal times are accepted and only a step backwards fails. The k > 0 test keeps back()
        // off an empty vector. Times that never decrease are what lets animationOf take front() as
        // the earliest and back() as the latest.
        if (!std::isfinite(time) || (k > 0 && time < sampler.times.back())) return false;
        sampler.times.push_back(time);
        // Room for the widest value, a rotation. Positions and scales fill three entries, and
        // width keeps the unset fourth from being copied.
        float value[4];
        if (!convert(keys[k].mValue, value)) return false;
        sampler.values.insert(sampler.values.end(), value, value + width);
    }
    return true;
}

// out is written even when the result is false, so a caller must check either the result or the
// input before using it.
bool programPosition(const aiVector3D& v, float* out) {
    out[0] = v.x, out[1] = v.y, out[2] = -v.z;
    return finite(v);
}

// Scale keeps its signs: mirroring a diagonal matrix on both sides flips its z entry twice, which
// leaves it as it was.
bool programScale(const aiVector3D& v, float* out) {
    out[0] = v.x, out[1] = v.y, out[2] = v.z;
    return finite(v);
}

// Mirrored in z, as S R S turns it, and made unit.
bool programRotation(const aiQuaternion& q, float* out) {
    // The squares are summed in double so that large float components do not overflow. A
    // quaternion of length zero describes no rotation and cannot be made unit, so it is refused.
    const double length =
        std::sqrt(double{q.x} * q.x + double{q.y} * q.y + double{q.z} * q.z + double{q.w} * q.w);
    if (!std::isfinite(length) || length == 0) return false;
    // Mirroring in z reverses turns about x and y and keeps those about z. A quarter turn about x,
    // (0.707, 0, 0, 0.707), becomes (-0.707, 0, 0, 0.707).
    out[0] = static_cast<float>(-q.x / length);
    out[1] = static_cast<float>(-q.y / length);
    out[2] = static_cast<float>(q.z / length);
    out[3] = static_cast<float>(q.w / length);
    return true;
}

// Where a mesh morph channel lands: the nodes drawing a mesh with targets, found by the
// channel's name as a node's (its meshes), else as a mesh's.
std::vector<int> morphedNodes(const aiScene& scene, const SceneTreeMap& tree,
                              const ImportedModel& model, const std::string& name) {
    std::vector<int> nodes;
    // targetCount is filled in by convertMorphTargets, which must therefore run before the
    // animations are converted. A mesh whose targets were left out does not count here.
    const auto hasTargets = [&](int node) {
        const int mesh = model.nodes[static_cast<std::size_t>(node)].mesh;
        return mesh >= 0 && model.meshes[static_cast<std::size_t>(mesh)].morph.targetCount > 0;
    };
    const auto named = tree.nodeByName.find(name);
    if (named != tree.nodeByName.end()) {
        // A node with several meshes is spread over several ModelNodes, and ownerOf leads each
        // back to the one that bears the name. If nodes 3 and 7 both stand for it, a channel
        // naming node 3 reaches both.
        for (const auto& [node, mesh] : tree.drawnMeshes) {
            if (tree.ownerOf[static_cast<std::size_t>(node)] == named->second && hasTargets(node))
                nodes.push_back(node);
        }
        // A node of that name whose meshes have no targets does not end the search; the name is
        // then tried against the meshes.
        if (!nodes.empty()) return nodes;
    }
    // Meshes may share a name, so the search goes on past the first match and gathers the nodes of
    // each.
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        if (name != scene.mMeshes[m]->mName.C_Str()) continue;
        for (const int node : nodesDrawing(tree, m)) {
            if (hasTargets(node)) nodes.push_back(node);
        }
    }
    return nodes;
}

// The animation, or why it cannot be played.
bool animationOf(const aiScene& scene, const aiAnimation& source, const SceneTreeMap& tree,
                 const ImportedModel& model, ModelAnimation& animation, std::string& why,
                 unsigned& unplaced) {
    // A rate of zero, below zero or not finite would give useless or reversed times, so the
    // default replaces it.
    const double ticks = std::isfinite(source.mTicksPerSecond) && source.mTicksPerSecond > 0
                             ? source.mTicksPerSecond
                             : defaultTicksPerSecond;
    animation.name = source.mName.C_Str();
    // Refers to the sampler pushed last, so the sampler must be stored before this is called.
    // Several channels may share one sampler, as the morph nodes below do.
    const auto addChannel = [&](AnimationChannel::Path path, int node) {
        AnimationChannel channel;
        channel.path = path;
        channel.node = node;
        channel.sampler = static_cast<int>(animation.samplers.size()) - 1;
        animation.channels.push_back(channel);
    };
    for (unsigned c = 0; c < source.mNumChannels; ++c) {
        const aiNodeAnim& channel = *source.mChannels[c];
        const auto node = tree.nodeByName.find(channel.mNodeName.C_Str());
        if (node == tree.nodeByName.end()) {
            // A channel without a node does not refuse the animation. It is counted, and
            // convertAnimations reports the total in one line.
            ++unplaced;
            continue;
        }
        // Keys drive translation, rotation and scale separately, so a node known only by its
        // matrix has no parts for them to replace. The whole animation is refused, not just this
        // channel.
        if (!model.nodes[static_cast<std::size_t>(node->second)].hasTransformParts) {
            why = line(
                "node %.100s is moved, and its matrix is not a scale, rotation and "
                "translation",
                channel.mNodeName.C_Str());
            return false;
        }
        struct Value {
            AnimationChannel::Path path;
            unsigned count;
        };
        const Value values[3] = {{AnimationChannel::Path::translation, channel.mNumPositionKeys},
                                 {AnimationChannel::Path::rotation, channel.mNumRotationKeys},
                                 {AnimationChannel::Path::scale, channel.mNumScalingKeys}};
        for (const Value& value : values) {
            // A part without keys gets no sampler. The shift at the end calls times.front(), which
            // needs each stored sampler to have at least one key.
            if (value.count == 0) continue;
            AnimationSampler sampler;
            bool played = false;
            // Rotation keys have a different type from position and scale keys, and each part has
            // its own converter, so the three calls cannot be merged into one.
            switch (value.path) {
                case AnimationChannel::Path::translation:
                    played = samplerOf(channel.mPositionKeys, value.count, ticks, 3,
                                       programPosition, sampler);
                    break;
                case AnimationChannel::Path::rotation:
                    played = samplerOf(channel.mRotationKeys, value.count, ticks, 4,
                                       programRotation, sampler);
                    break;
                default:
                    played = samplerOf(channel.mScalingKeys, value.count, ticks, 3, programScale,
                                       sampler);
                    break;
            }
            if (!played) {
                why = line("its keys for node %.100s go back in time or are not numbers",
                           channel.mNodeName.C_Str());
                return false;
            }
            animation.samplers.push_back(std::move(sampler));
            addChannel(value.path, node->second);
        }
    }
    for (unsigned c = 0; c < source.mNumMorphMeshChannels; ++c) {
        const aiMeshMorphAnim& channel = *source.mMorphMeshChannels[c];
        const std::vector<int> nodes = morphedNodes(scene, tree, model, channel.mName.C_Str());
        if (nodes.empty()) {
            ++unplaced;
            continue;
        }
        // The first node's mesh sets the width of the sampler. Other nodes take the channel only
        // if their mesh has the same number of targets.
        const int mesh = model.nodes[static_cast<std::size_t>(nodes[0])].mesh;
        const std::uint32_t width = model.meshes[static_cast<std::size_t>(mesh)].morph.targetCount;
        AnimationSampler sampler;
        sampler.interpolation = AnimationSampler::Interpolation::linear;
        sampler.width = width;
        for (unsigned k = 0; k < channel.mNumKeys; ++k) {
            const aiMeshMorphKey& key = channel.mKeys[k];
            const float time = static_cast<float>(key.mTime / ticks);
            if (!std::isfinite(time) || (k > 0 && time < sampler.times.back())) {
                why = line("its morph keys for %.100s go back in time", channel.mName.C_Str());
                return false;
            }
            sampler.times.push_back(time);
            const std::size_t first = sampler.values.size();
            // Each key stores a full row of weights, with 0 for the targets it does not name. With
            // four targets, a key giving 0.5 to target 0 and 1 to target 2 is stored as 0.5, 0, 1,
            // 0.
            sampler.values.resize(first + width, 0.0f);
            for (unsigned v = 0; v < key.mNumValuesAndWeights; ++v) {
                const double weight = key.mWeights[v];
                // A target number at or past width would write outside this key's row. If a key
                // names a target twice, the later weight stands.
                if (key.mValues[v] < width && std::isfinite(weight)) {
                    sampler.values[first + key.mValues[v]] = static_cast<float>(weight);
                }
            }
        }
        // A channel without keys is dropped here, before the shift below asks its sampler for a
        // first time.
        if (sampler.times.empty()) continue;
        animation.samplers.push_back(std::move(sampler));
        for (const int node : nodes) {
            const int drawn = model.nodes[static_cast<std::size_t>(node)].mesh;
            // A row of weights is read by width, so a mesh with another number of targets could
            // not use this sampler.
            if (model.meshes[static_cast<std::size_t>(drawn)].morph.targetCount == width) {
                addChannel(AnimationChannel::Path::weights, node);
            }
        }
    }
    if (animation.channels.empty()) {
        why = "it moves nothing the scene has";
        return false;
    }
    // Keys before the start (some files begin their takes below 0) move the whole animation
    // on, so that it still begins at 0 and keeps its own timing.
    float earliest = 0.0f;
    // One shift serves all samplers, so the channels stay in step. Keys from -0.5 to 1.5 seconds
    // become 0 to 2. Keys from 1 to 3 stay put, since earliest starts at 0 and can only fall.
    for (const AnimationSampler& sampler : animation.samplers) {
        earliest = std::min(earliest, sampler.times.front());
    }
    for (AnimationSampler& sampler : animation.samplers) {
        for (float& time : sampler.times) time -= earliest;
        // The length comes from the latest shifted key of any sampler, not from the duration the
        // scene states.
        animation.duration = std::max(animation.duration, sampler.times.back());
    }
    return true;
}

}  // namespace

Mat4 programMatrix(const aiMatrix4x4& matrix) {
    static constexpr float mirror[4] = {1.0f, 1.0f, -1.0f, 1.0f};
    Mat4 result;
    for (int r = 0; r < 4; ++r) {
        // Reading [c][r] does the transposing. The sign is negative only where exactly one of r
        // and c is 2, so the translation's z, c4, lands in m[14] negated while c3 stays unchanged
        // in m[10].
        for (int c = 0; c < 4; ++c) result.m[4 * r + c] = mirror[r] * mirror[c] * matrix[c][r];
    }
    return result;
}

bool programTransformParts(const aiMatrix4x4& matrix, TransformParts& parts) {
    // Scale, rotation and translation leave the last row at exactly 0, 0, 0, 1; anything else,
    // such as a projection, has no such parts.
    if (matrix.d1 != 0 || matrix.d2 != 0 || matrix.d3 != 0 || matrix.d4 != 1) return false;
    // Assimp's vectors are columns, so each column is a rotated axis stretched by its scale, and
    // its length is that scale.
    aiVector3D columns[3] = {{matrix.a1, matrix.b1, matrix.c1},
                             {matrix.a2, matrix.b2, matrix.c2},
                             {matrix.a3, matrix.b3, matrix.c3}};
    aiVector3D scale(columns[0].Length(), columns[1].Length(), columns[2].Length());
    // Written as negations so that NaN fails too. The lengths are divisors below, so zero must not
    // pass.
    if (!(scale.x > 0) || !(scale.y > 0) || !(scale.z > 0) || !finite(scale)) return false;
    // A mirroring matrix takes its mirror as a negative scale in x.
    if (aiMatrix3x3(matrix).Determinant() < 0) scale.x = -scale.x;
    // Dividing by the signed x scale turns a mirroring matrix into a proper rotation. A mirror in
    // y, diag(1, -1, 1), gives a scale of (-1, 1, 1) and the rotation diag(-1, -1, 1), a half turn
    // about z; their product is the same mirror.
    const aiMatrix3x3 rotation(
        columns[0].x / scale.x, columns[1].x / scale.y, columns[2].x / scale.z,
        columns[0].y / scale.x, columns[1].y / scale.y, columns[2].y / scale.z,
        columns[0].z / scale.x, columns[1].z / scale.y, columns[2].z / scale.z);
    const aiQuaternion quaternion(rotation);
    const aiVector3D translation(matrix.a4, matrix.b4, matrix.c4);
    // The parts must give the matrix back: a shear would be lost in them.
    const aiMatrix4x4 again(scale, quaternion, translation);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Entries up to 1 may differ by 0.0001 and larger ones in proportion, so a translation
            // of 500 may differ by 0.05. Float rounding passes and a visible shear does not.
            const float tolerance = 1e-4f * std::max(1.0f, std::fabs(matrix[r][c]));
            // The negated comparison also refuses NaN. Since an infinite entry minus itself is
            // NaN, no translation that is not finite gets past this point.
            if (!(std::fabs(again[r][c] - matrix[r][c]) <= tolerance)) return false;
        }
    }
    // The rotation is the last thing that can fail, so it goes to a local array first. parts is
    // written only once success is certain.
    float rotationParts[4];
    if (!programRotation(quaternion, rotationParts)) return false;
    programPosition(translation, parts.translation);
    std::copy(rotationParts, rotationParts + 4, parts.rotation);
    programScale(scale, parts.scale);
    return true;
}

void leftOut(AssimpReply& reply, const std::string& text) {
    // Keeps the reply small however much a scene gets wrong: from the 65th line on, only the
    // number grows and the text is dropped.
    if (reply.warnings.size() < keptLines) {
        reply.warnings.push_back(text);
    } else {
        ++reply.moreWarnings;
    }
}

// Needs the model's vertices and nodes and the tree map filled in beforehand, since it indexes all
// of them.
void convertSkins(const aiScene& scene, const SceneTreeMap& tree, AssimpReply& reply) {
    ImportedModel& model = reply.read.model;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        if (mesh.mNumBones == 0 || tree.meshOf[m] < 0) continue;
        ModelSkin skin;
        std::string why;
        if (!skinOf(mesh, tree, skin, why)) {
            leftOut(reply, line("mesh %u's skin left out: %s", m, why.c_str()));
            continue;
        }
        // The weights run parallel to all the model's vertices, so the first accepted skin sizes
        // them for the whole model. Vertices of meshes without a skin keep joint 0 at full weight.
        // A model with no skins keeps the array empty.
        if (model.skinWeights.empty()) {
            model.skinWeights.resize(model.vertices.size());
            for (ModelVertexSkin& vertex : model.skinWeights) vertex = {{0, 0, 0, 0}, {1, 0, 0, 0}};
        }
        // Runs only after skinOf has accepted the bones, so every index it stores names a joint of
        // this skin.
        weighVertices(mesh, model.skinWeights.data() + tree.firstVertexOf[m]);
        const int index = static_cast<int>(model.skins.size());
        model.skins.push_back(std::move(skin));
        // Every node that draws the mesh shares the one skin.
        for (const int node : nodesDrawing(tree, m)) {
            model.nodes[static_cast<std::size_t>(node)].skin = index;
        }
    }
}

void convertMorphTargets(const aiScene& scene, const SceneTreeMap& tree, AssimpReply& reply) {
    ImportedModel& model = reply.read.model;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        if (mesh.mNumAnimMeshes == 0 || tree.meshOf[m] < 0) continue;
        const unsigned targets = mesh.mNumAnimMeshes;
        bool fits = targets <= (1u << 16);
        // Stops at the first target that does not fit. Deltas pair vertices by index, so each
        // target needs positions, and exactly as many as the mesh has.
        for (unsigned t = 0; t < targets && fits; ++t) {
            const aiAnimMesh& target = *mesh.mAnimMeshes[t];
            fits = target.mVertices != nullptr && target.mNumVertices == mesh.mNumVertices;
        }
        // The cap of 67,108,864 deltas covers the whole model, not one mesh. The product is taken
        // in 64 bits, as 32 could wrap and slip under the cap.
        if (!fits ||
            model.morphDeltas.size() + std::uint64_t{targets} * mesh.mNumVertices > (1u << 26)) {
            leftOut(reply, line("mesh %u's morph targets left out: they do not match its "
                                "vertices",
                                m));
            continue;
        }
        // Sized for all vertices at the first mesh with targets; vertices of other meshes stay
        // marked noMorph.
        if (model.morphOf.empty()) model.morphOf.assign(model.vertices.size(), noMorph);
        const std::uint32_t firstVertex = tree.firstVertexOf[m];
        for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
            // Deltas lie vertex by vertex, with all targets of a vertex together, so target t of a
            // vertex is at morphOf + t. With three targets, the mesh's first vertices start at 0,
            // 3 and 6 past its first delta.
            model.morphOf[firstVertex + i] = static_cast<std::uint32_t>(model.morphDeltas.size());
            for (unsigned t = 0; t < targets; ++t) {
                const aiAnimMesh& target = *mesh.mAnimMeshes[t];
                const auto difference = [&](const aiVector3D* moved, const aiVector3D* base,
                                            float* out) {
                    // Zero means no movement. It stands where the target or the mesh lacks the
                    // normals or tangents, or where the difference is not finite.
                    out[0] = out[1] = out[2] = 0.0f;
                    if (moved == nullptr || base == nullptr) return;
                    const aiVector3D d = moved[i] - base[i];
                    // Flipping z of the difference equals the difference of the flipped positions,
                    // so deltas convert just as positions do.
                    if (finite(d)) programPosition(d, out);
                };
                ModelMorphDelta delta;
                difference(target.mVertices, mesh.mVertices, delta.position);
                difference(target.mNormals, mesh.mNormals, delta.normal);
                difference(target.mTangents, mesh.mTangents, delta.tangent);
                model.morphDeltas.push_back(delta);
            }
        }
        ModelMorphTargets& morph = model.meshes[static_cast<std::size_t>(tree.meshOf[m])].morph;
        // Set only for meshes whose targets were taken. Morph channels are matched by this count,
        // so a mesh left out above receives none.
        morph.targetCount = targets;
        morph.defaultWeights.resize(targets);
        for (unsigned t = 0; t < targets; ++t) {
            const float weight = mesh.mAnimMeshes[t]->mWeight;
            morph.defaultWeights[t] = std::isfinite(weight) ? weight : 0.0f;
        }
    }
}

// Run after convertMorphTargets, or the morph channels find no targets and are counted as
// unplaced.
void convertAnimations(const aiScene& scene, const SceneTreeMap& tree, AssimpReply& reply) {
    ImportedModel& model = reply.read.model;
    for (unsigned a = 0; a < scene.mNumAnimations; ++a) {
        ModelAnimation animation;
        std::string why;
        unsigned unplaced = 0;
        // Each animation is built in a local and stored only when it is whole, so a refused one
        // leaves nothing behind. Later ones then move up: the number in a warning is the scene's
        // index, not the model's.
        if (!animationOf(scene, *scene.mAnimations[a], tree, model, animation, why, unplaced)) {
            leftOut(reply, line("animation %u left out: %s", a, why.c_str()));
            continue;
        }
        // Reached only when at least one channel was placed. An animation with none has been
        // refused already, with its own line.
        if (unplaced > 0) {
            leftOut(reply, line("animation %u: %u of its channels left out: they name nothing "
                                "the scene has",
                                a, unplaced));
        }
        model.animations.push_back(std::move(animation));
    }
}
