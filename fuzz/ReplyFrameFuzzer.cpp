// Fuzz target for the importer child's answer, which the parent trusts no more than a model
// file: whatever its counts claim, it reads a model whose indices, parts, materials, extras and
// tree (nodes, skins, morph deltas, animations) are in range, or a refusal, or says what was
// malformed, asking for no more than its cap.
#include <algorithm>
#include <cstring>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "import/assimp/ReplyFrame.h"

// Hands the input's bytes in order to readReply, then judges what came back by its kind. Any kind
// but a model must leave the model lists checked here empty. A model has its lists walked so that
// each index, range and count is held against the list it points into. The node count and the
// largest joint count are worked out along the way, before the checks that need them. The first
// check that fails aborts through fuzzCheck.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    AssimpReply reply;
    std::string problem;
    const ReplyKind kind = readReply(
        [&](void* destination, std::size_t count) {
            // Since at never passes size, the subtraction cannot wrap, while at + count could for
            // a huge count. With size 10 and at 8, a request for 3 copies nothing and leaves at on
            // 8.
            if (count > size - at) return false;
            std::memcpy(destination, data + at, count);
            at += count;
            return true;
        },
        std::uint64_t{1} << 24, reply, problem);
    const ImportedModel& model = reply.read.model;
    if (kind != ReplyKind::model) {
        // A refusal may leave problem empty; any other kind that is not a model must fill it.
        fuzzCheck(kind == ReplyKind::refusal || !problem.empty(), "a malformed answer says why");
        fuzzCheck(model.vertices.empty() && model.extras.empty() && model.parts.empty() &&
                      model.nodes.empty() && model.animations.empty() && model.skins.empty(),
                  "an answer not taken leaves no model");
        return 0;
    }
    fuzzCheck(model.extras.empty() || model.extras.size() == model.vertices.size(),
              "extras come one a vertex");
    fuzzCheck(model.extraKinds.any() || model.extras.empty(), "extras come with their kinds");
    for (const std::uint32_t index : model.indices)
        fuzzCheck(index < model.vertices.size(), "an index names a vertex");
    for (const ModelPart& part : model.parts) {
        // Widened before adding, because in 32 bits 4294967295 + 2 would wrap to 1 and pass.
        fuzzCheck(std::uint64_t{part.firstIndex} + part.indexCount <= model.indices.size(),
                  "a part lies in the indices");
        // An enum can hold a number that matches no enumerator, so this is settled before
        // cornersOf is given the value.
        fuzzCheck(part.primitive == PrimitiveKind::triangles ||
                      part.primitive == PrimitiveKind::lines ||
                      part.primitive == PrimitiveKind::points,
                  "a part draws a kind there is");
        fuzzCheck(part.indexCount % cornersOf(part.primitive) == 0,
                  "a part is whole triangles, lines or points");
        // -1 passes as no material. The size is made signed because -1 compared with an unsigned
        // size would turn into a huge number.
        fuzzCheck(
            part.material >= -1 && part.material < static_cast<long long>(model.materials.size()),
            "a part names a material sent");
    }
    for (const ModelMaterial& material : model.materials) {
        fuzzCheck(material.alphaMode == AlphaMode::opaque ||
                      material.alphaMode == AlphaMode::mask ||
                      material.alphaMode == AlphaMode::blend,
                  "an alpha mode there is");
        fuzzCheck(
            material.baseColorTexture.image >= -1 &&
                material.baseColorTexture.image < static_cast<long long>(reply.sources.size()),
            "a material names a source sent");
    }
    const long long nodeCount = static_cast<long long>(model.nodes.size());
    for (long long n = 0; n < nodeCount; ++n) {
        const ModelNode& node = model.nodes[static_cast<std::size_t>(n)];
        // A parent below its child rules out cycles and makes node 0 a root, so one forward pass
        // meets each parent first.
        fuzzCheck(node.parent >= -1 && node.parent < n, "a node comes after its parent");
        fuzzCheck(node.mesh >= -1 && node.mesh < static_cast<long long>(model.meshes.size()),
                  "a node names a mesh sent");
        fuzzCheck(node.skin >= -1 && node.skin < static_cast<long long>(model.skins.size()),
                  "a node names a skin sent");
    }
    for (const ModelMesh& mesh : model.meshes) {
        fuzzCheck(std::uint64_t{mesh.firstPart} + mesh.partCount <= model.parts.size(),
                  "a mesh lies in the parts");
        fuzzCheck(mesh.morph.defaultWeights.size() == mesh.morph.targetCount,
                  "a mesh has a weight for each target");
    }
    fuzzCheck(model.skinWeights.empty() || model.skinWeights.size() == model.vertices.size(),
              "skin weights come one a vertex");
    fuzzCheck(model.morphOf.empty() || model.morphOf.size() == model.vertices.size(),
              "first deltas come one a vertex");
    // The largest joint count of any skin, as the vertex check below does not know which skin
    // applies. Skins of 2 and 5 joints allow 0 to 4; without skins no joint passes.
    std::size_t joints = 0;
    for (const ModelSkin& skin : model.skins) {
        fuzzCheck(skin.inverseBind.size() == skin.joints.size(), "a joint has its inverse bind");
        for (const int joint : skin.joints)
            fuzzCheck(joint >= 0 && joint < nodeCount, "a joint names a node sent");
        joints = std::max(joints, skin.joints.size());
    }
    for (const ModelVertexSkin& vertex : model.skinWeights) {
        for (const std::uint16_t joint : vertex.joints)
            fuzzCheck(joint < joints, "a vertex names a joint a skin has");
    }
    for (const ModelAnimation& animation : model.animations) {
        for (const AnimationSampler& sampler : animation.samplers) {
            // A cubic spline stores three values a key: 4 keys of width 3 need 36 numbers, not 12.
            const std::size_t perKey =
                sampler.interpolation == AnimationSampler::Interpolation::cubicSpline ? 3 : 1;
            fuzzCheck(sampler.values.size() == sampler.times.size() * sampler.width * perKey,
                      "a sampler has its values for each key");
            for (std::size_t k = 0; k < sampler.times.size(); ++k) {
                // A NaN time fails here too, since its comparisons are false.
                fuzzCheck(sampler.times[k] >= 0 && sampler.times[k] <= animation.duration,
                          "a key lies in its animation");
                // Equal neighbours pass: 0, 1, 1 is kept, 0, 2, 1 is not.
                fuzzCheck(k == 0 || sampler.times[k] >= sampler.times[k - 1],
                          "a sampler's times increase");
            }
        }
        for (const AnimationChannel& channel : animation.channels) {
            // Unlike a node's parent, -1 is refused here.
            fuzzCheck(channel.node >= 0 && channel.node < nodeCount, "a channel names a node");
            fuzzCheck(channel.sampler >= 0 &&
                          channel.sampler < static_cast<long long>(animation.samplers.size()),
                      "a channel names a sampler");
        }
    }
    return 0;
}
