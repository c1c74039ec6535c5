// Fuzz target for the importer child's answer, which the parent trusts no more than a model
// file: whatever its counts claim, it reads a model whose indices, parts, materials and extras
// are in range, or a refusal, or says what was malformed, asking for no more than its cap.
#include <cstring>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "import/assimp/ReplyFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    AssimpReply reply;
    std::string problem;
    const ReplyKind kind = readReply(
        [&](void* destination, std::size_t count) {
            if (count > size - at) return false;
            std::memcpy(destination, data + at, count);
            at += count;
            return true;
        },
        std::uint64_t{1} << 24, reply, problem);
    const ImportedModel& model = reply.read.model;
    if (kind != ReplyKind::model) {
        fuzzCheck(kind == ReplyKind::refusal || !problem.empty(), "a malformed answer says why");
        fuzzCheck(model.vertices.empty() && model.extras.empty() && model.parts.empty(),
                  "an answer not taken leaves no model");
        return 0;
    }
    fuzzCheck(model.extras.empty() || model.extras.size() == model.vertices.size(),
              "extras come one a vertex");
    fuzzCheck(model.extraKinds.any() || model.extras.empty(), "extras come with their kinds");
    for (const std::uint32_t index : model.indices)
        fuzzCheck(index < model.vertices.size(), "an index names a vertex");
    for (const ModelPart& part : model.parts) {
        fuzzCheck(std::uint64_t{part.firstIndex} + part.indexCount <= model.indices.size(),
                  "a part lies in the indices");
        fuzzCheck(part.primitive == PrimitiveKind::triangles ||
                      part.primitive == PrimitiveKind::lines ||
                      part.primitive == PrimitiveKind::points,
                  "a part draws a kind there is");
        fuzzCheck(part.indexCount % cornersOf(part.primitive) == 0,
                  "a part is whole triangles, lines or points");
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
    return 0;
}
