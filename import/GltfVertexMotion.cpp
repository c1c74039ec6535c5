// Each vertex's joints, weights and morph deltas from its glTF primitive's attributes.
#include "import/GltfVertexMotion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "import/ImportLimits.h"
#include "import/ModelFolder.h"
#include "platform/LoadFailure.h"

#include "import/TinyGltf.h"

namespace {

// An attribute the primitive or target may have, its accessor's range checked.
bool optionalAttribute(const tinygltf::Model& gltf, const BufferBytes& buffers,
                       const std::map<std::string, int>& attributes, const char* name,
                       int components, ModelFolder& folder, AccessorView& view, bool& present,
                       LoadFailure& failure) {
    // An absent attribute counts as success: present becomes false and view is left as it was, so
    // callers look at present before they read the view.
    const auto found = attributes.find(name);
    present = found != attributes.end();
    return !present ||
           viewOf(gltf, buffers, found->second, components, name, folder, view, failure);
}

// Tells whether the view holds normalized integers of one signedness: signed bytes or shorts where
// signedOnes is set, unsigned ones otherwise. Plain integers fail whatever their type.
bool isNormalizedInteger(const AccessorView& view, bool signedOnes) {
    if (!view.normalized) return false;
    if (signedOnes)
        return view.componentType == gltfComponent::signedByte ||
               view.componentType == gltfComponent::signedShort;
    return view.componentType == gltfComponent::unsignedByte ||
           view.componentType == gltfComponent::unsignedShort;
}

}  // namespace

// The attributes are checked first, then the allowance is taken, and the model's lists are touched
// last, so a primitive refused by a check leaves them as they were. It must succeed before append
// is called, and must run before any vertex of this primitive joins model.vertices, because the
// lists are filled up to that size.
bool VertexMotion::prepare(const tinygltf::Model& gltf, const BufferBytes& buffers,
                           const tinygltf::Primitive& primitive, std::size_t targetCount,
                           std::size_t positionCount, std::size_t newVertices, ModelFolder& folder,
                           ImportedModel& model, LoadFailure& failure) {
    // One object can serve primitive after primitive. The old joint and weight views are not
    // cleared; sets alone says how many of them belong to this one.
    sets = 0;
    targets.clear();
    for (int set = 0; set < 2; ++set) {
        char jointsName[16], weightsName[16];
        std::snprintf(jointsName, sizeof jointsName, "JOINTS_%d", set);
        std::snprintf(weightsName, sizeof weightsName, "WEIGHTS_%d", set);
        bool hasJoints = false, hasWeights = false;
        if (!optionalAttribute(gltf, buffers, primitive.attributes, jointsName, 4, folder,
                               joints[set], hasJoints, failure) ||
            !optionalAttribute(gltf, buffers, primitive.attributes, weightsName, 4, folder,
                               weights[set], hasWeights, failure))
            return false;
        // The first missing pair ends the search, so a JOINTS_1 without a JOINTS_0 is never looked
        // at, and a primitive with neither leaves sets at 0.
        if (!hasJoints && !hasWeights) break;
        if (hasJoints != hasWeights) {
            failure.set("a primitive has %s without %s", hasJoints ? jointsName : weightsName,
                        hasJoints ? weightsName : jointsName);
            return false;
        }
        const AccessorView& j = joints[set];
        const AccessorView& w = weights[set];
        // Joints are indices, so a normalized accessor, whose values would be read as fractions,
        // is refused.
        if (j.components != 4 || j.normalized ||
            (j.componentType != gltfComponent::unsignedByte &&
             j.componentType != gltfComponent::unsignedShort)) {
            failure.set("%s that is not four unsigned bytes or shorts a vertex", jointsName);
            return false;
        }
        if (w.components != 4 ||
            (w.componentType != gltfComponent::floating && !isNormalizedInteger(w, false))) {
            failure.set(
                "%s that is not four floats, normalized bytes or normalized shorts a vertex",
                weightsName);
            return false;
        }
        // With equal counts, one element index is good for the positions, joints and weights
        // alike.
        if (j.count != positionCount || w.count != positionCount) {
            failure.set("a primitive's attributes differ in their counts");
            return false;
        }
        // Raised only once the pair has passed its checks, since skinOf reads as many pairs as
        // sets says.
        sets = set + 1;
    }
    // The counts must agree because morphOf stores only where a vertex's deltas start, not how
    // many follow.
    if (primitive.targets.size() != targetCount) {
        failure.set("a primitive has %zu morph targets; its mesh has %zu", primitive.targets.size(),
                    targetCount);
        return false;
    }
    try {
        targets.resize(targetCount);
    } catch (const std::bad_alloc&) {
        failure.set("no storage for %zu morph targets", targetCount);
        return false;
    }
    for (std::size_t t = 0; t < targetCount; ++t) {
        Target& target = targets[t];
        const std::map<std::string, int>& attributes = primitive.targets[t];
        if (!optionalAttribute(gltf, buffers, attributes, "POSITION", 3, folder, target.position,
                               target.hasPosition, failure) ||
            !optionalAttribute(gltf, buffers, attributes, "NORMAL", 3, folder, target.normal,
                               target.hasNormal, failure) ||
            !optionalAttribute(gltf, buffers, attributes, "TANGENT", 3, folder, target.tangent,
                               target.hasTangent, failure))
            return false;
        const AccessorView* const views[3] = {&target.position, &target.normal, &target.tangent};
        const bool present[3] = {target.hasPosition, target.hasNormal, target.hasTangent};
        for (int a = 0; a < 3; ++a) {
            if (!present[a]) continue;
            const AccessorView& view = *views[a];
            // KHR_mesh_quantization lets a target's positions be any bytes or shorts, and its
            // normals and tangents normalized ones.
            const bool integral = view.componentType == gltfComponent::signedByte ||
                                  view.componentType == gltfComponent::signedShort;
            // Positions pass as signed bytes or shorts, normalized or not; normals and tangents
            // must be normalized if they are not floats. Unsigned types fail for the three of
            // them.
            const bool typeFits = view.componentType == gltfComponent::floating ||
                                  (a == 0 ? integral : isNormalizedInteger(view, true));
            if (view.components != 3 || !typeFits) {
                failure.set(
                    "morph target %zu's %s is not three floats or quantized values a vertex", t,
                    a == 0   ? "POSITION"
                    : a == 1 ? "NORMAL"
                             : "TANGENT");
                return false;
            }
            if (view.count != positionCount) {
                failure.set("morph target %zu has %zu elements; its primitive has %zu vertices", t,
                            view.count, positionCount);
                return false;
            }
        }
    }

    // The lists, made for the vertices before this one where it is the first to need them,
    // and what this primitive's vertices take of them counted first.
    skinList = sets > 0 || !model.skinWeights.empty();
    morphList = targetCount > 0 || !model.morphOf.empty();
    // Vertices made earlier are counted only while a list is still to be made. With 100 earlier
    // vertices and 50 new ones, the first primitive with joints is charged for 150 skin entries, a
    // later one of 50 for 50.
    const std::uint64_t earlier = model.vertices.size();
    std::uint64_t bytes = 0;
    if (skinList)
        bytes +=
            (newVertices + (model.skinWeights.empty() ? earlier : 0)) * sizeof(ModelVertexSkin);
    if (morphList)
        bytes += (newVertices + (model.morphOf.empty() ? earlier : 0)) * sizeof(std::uint32_t);
    // A vertex takes one delta per target, even for targets that lack some attributes: 1000
    // vertices and 3 targets make 3000.
    const std::uint64_t deltas = std::uint64_t{newVertices} * targetCount;
    if (model.morphDeltas.size() + deltas > importLimits::morphDeltas) {
        failure.set("more than %llu morph target deltas",
                    static_cast<unsigned long long>(importLimits::morphDeltas));
        return false;
    }
    bytes += deltas * sizeof(ModelMorphDelta);
    // This also pays for the entries append adds later, which makes no check of its own.
    if (!folder.take(bytes, "its vertices' joints and morph targets", failure)) return false;
    try {
        if (skinList && model.skinWeights.empty())
            model.skinWeights.assign(model.vertices.size(), unweightedVertex);
        if (morphList && model.morphOf.empty())
            model.morphOf.assign(model.vertices.size(), noMorph);
    } catch (const std::bad_alloc&) {
        failure.set("no storage for the joints and morph targets of %zu vertices",
                    model.vertices.size());
        return false;
    }
    return true;
}

// Needs at least one set, as the code below reads four influences whatever the count. Two sets
// weighing 0.4, 0.1, 0.1, 0.1 and 0.2, 0.1, 0, 0 keep 0.4, 0.2, 0.1, 0.1; divided by their sum of
// 0.8, these become 0.5, 0.25, 0.125, 0.125.
ModelVertexSkin VertexMotion::skinOf(std::size_t element) const {
    struct Influence {
        std::uint32_t joint;
        float weight;
    };
    Influence influences[8];
    int count = 0;
    for (int set = 0; set < sets; ++set) {
        for (int c = 0; c < 4; ++c) {
            // A NaN must not reach the sort below, whose comparison needs values that can be
            // ordered.
            const float weight = weights[set].component(element, c);
            // No weight where it is no number, negative or without end.
            influences[count++] = {static_cast<std::uint32_t>(joints[set].component(element, c)),
                                   weight > 0.0f && weight <= 3.4e38f ? weight : 0.0f};
        }
    }
    // A second set is folded into the four of most weight, the first of equals kept first.
    std::stable_sort(influences, influences + count,
                     [](const Influence& a, const Influence& b) { return a.weight > b.weight; });
    ModelVertexSkin skin = unweightedVertex;
    // Summed in double, because four weights near the float maximum would overflow a float.
    double sum = 0;
    for (int i = 0; i < 4; ++i) sum += influences[i].weight;
    if (!(sum > 0) || !std::isfinite(sum)) {
        // No weight at all: the vertex goes with its first joint as the file gives it.
        skin.joints[0] = static_cast<std::uint16_t>(std::min<std::uint32_t>(
            static_cast<std::uint32_t>(joints[0].component(element, 0)), 0xffffu));
        return skin;
    }
    for (int i = 0; i < 4; ++i) {
        // The quotient can round to zero though the weight was positive, as 1e-10 beside 1e38
        // does, so the joint is chosen by this value and not by the original weight.
        const float weight = static_cast<float>(influences[i].weight / sum);
        // A joint of no weight moves nothing: it is joint 0, so that no joint matrix past the
        // skin's is ever looked up for it.
        skin.weights[i] = weight;
        skin.joints[i] =
            weight > 0.0f
                ? static_cast<std::uint16_t>(std::min<std::uint32_t>(influences[i].joint, 0xffffu))
                : 0;
    }
    return skin;
}

// Call it once for each vertex, in the order the vertices are added, so that entry and vertex
// share an index.
void VertexMotion::append(std::size_t element, ImportedModel& model) const {
    if (skinList) model.skinWeights.push_back(sets > 0 ? skinOf(element) : unweightedVertex);
    if (!morphList) return;
    // The model has morphs but this primitive has none, so the vertex gets a marker in place of a
    // start index.
    if (targets.empty()) {
        model.morphOf.push_back(noMorph);
        return;
    }
    // Taken before the deltas are added, so it names the first of them. With 3000 deltas present
    // and two targets, this vertex stores 3000 and the next one 3002.
    model.morphOf.push_back(static_cast<std::uint32_t>(model.morphDeltas.size()));
    for (const Target& target : targets) {
        // Starts at zero, so an attribute the target lacks moves nothing.
        ModelMorphDelta delta{};
        // Mirrored in z like the vertices they move.
        const AccessorView* const views[3] = {&target.position, &target.normal, &target.tangent};
        const bool present[3] = {target.hasPosition, target.hasNormal, target.hasTangent};
        float* const into[3] = {delta.position, delta.normal, delta.tangent};
        for (int a = 0; a < 3; ++a) {
            if (!present[a]) continue;
            into[a][0] = views[a]->component(element, 0);
            into[a][1] = views[a]->component(element, 1);
            // Adding 0.0f turns the negative zero that comes from negating 0 into a plain zero;
            // other values keep their mirrored sign, 0.5 becoming -0.5.
            into[a][2] = -views[a]->component(element, 2) + 0.0f;
        }
        // Added even if the target has no attributes, which keeps the number of deltas per vertex
        // equal to the number of targets.
        model.morphDeltas.push_back(delta);
    }
}
