// The child's answer read back: a whole one as sent, and one whose counts lie refused before
// anything is allocated for them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "import/assimp/ReplyFrame.h"

namespace {

// What the child writes, caught through a pipe.
std::string written(const AssimpReply& reply) {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    EXPECT_TRUE(writeReplyModel(ends[1], reply));
    ::close(ends[1]);
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, got);
    ::close(ends[0]);
    return bytes;
}

ReplyKind readBack(const std::string& bytes, std::uint64_t cap, AssimpReply& reply,
                   std::string& problem) {
    std::size_t at = 0;
    return readReply(
        [&](void* destination, std::size_t count) {
            if (count > bytes.size() - at) return false;
            std::memcpy(destination, bytes.data() + at, count);
            at += count;
            return true;
        },
        cap, reply, problem);
}

AssimpReply oneTriangle() {
    AssimpReply reply;
    reply.read.up = UpAxis::minusZ;
    reply.read.hasNormals = false;
    reply.read.model.vertices = {
        {0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 0, 0, 0, 0}, {0, 1, 0, 0, 1, 0, 0, 0}};
    reply.read.model.extras = {plainVertexExtra, plainVertexExtra, plainVertexExtra};
    reply.read.model.extras[1] = {{0, 0, -1, -1}, 0.25f, 0.75f, {1, 2, 3, 4}};
    reply.read.model.extraKinds.tangents = true;
    reply.read.model.extraKinds.colours = true;
    reply.read.model.indices = {0, 1, 2};
    ModelPart part;
    part.indexCount = 3;
    part.material = 0;
    reply.read.model.parts = {part};
    ModelMaterial material;
    material.baseColorTexture.image = 0;
    material.baseColor[1] = 0.5f;
    material.doubleSided = true;
    material.alphaMode = AlphaMode::blend;
    material.emissive[2] = 3.0f;
    material.metallic = 0.25f;
    material.roughness = 0.5f;
    reply.read.model.materials = {material};
    reply.sources = {{TextureSource::Kind::file, 0, 0, "wood.png"}};
    return reply;
}

TEST(ReplyFrame, AWholeAnswerReadsBackAsSent) {
    const std::string bytes = written(oneTriangle());
    AssimpReply reply;
    std::string problem;
    ASSERT_EQ(readBack(bytes, 1 << 20, reply, problem), ReplyKind::model) << problem;
    EXPECT_EQ(reply.read.up, UpAxis::minusZ);
    EXPECT_FALSE(reply.read.hasNormals);
    ASSERT_EQ(reply.read.model.vertices.size(), 3u);
    EXPECT_EQ(reply.read.model.vertices[2].tv, 1.0f);
    ASSERT_EQ(reply.read.model.parts.size(), 1u);
    EXPECT_EQ(reply.read.model.parts[0].indexCount, 3u);
    EXPECT_EQ(reply.read.model.parts[0].material, 0);
    ASSERT_EQ(reply.read.model.materials.size(), 1u);
    EXPECT_EQ(reply.read.model.materials[0].baseColor[1], 0.5f);
    EXPECT_EQ(reply.read.model.materials[0].baseColorTexture.image, 0);
    EXPECT_TRUE(reply.read.model.materials[0].doubleSided);
    EXPECT_EQ(reply.read.model.materials[0].alphaMode, AlphaMode::blend);
    EXPECT_EQ(reply.read.model.materials[0].emissive[2], 3.0f);
    EXPECT_EQ(reply.read.model.materials[0].metallic, 0.25f);
    EXPECT_EQ(reply.read.model.materials[0].roughness, 0.5f);
    const ImportedModel& model = reply.read.model;
    EXPECT_TRUE(model.extraKinds.tangents);
    EXPECT_TRUE(model.extraKinds.colours);
    EXPECT_FALSE(model.extraKinds.secondTexCoords);
    ASSERT_EQ(model.extras.size(), 3u);
    EXPECT_EQ(model.extras[1].tangent[2], -1.0f);
    EXPECT_EQ(model.extras[1].tangent[3], -1.0f);
    EXPECT_EQ(model.extras[1].tv1, 0.75f);
    EXPECT_EQ(model.extras[1].colour[3], 4);
    EXPECT_EQ(model.extras[2].colour[0], 65535);
    ASSERT_EQ(reply.sources.size(), 1u);
    EXPECT_EQ(reply.sources[0].bytes, "wood.png");
}

// Points and lines keep their kind on the way, and their counts need not be triangles'.
TEST(ReplyFrame, PointAndLinePartsReadBackAsTheirKinds) {
    AssimpReply sent = oneTriangle();
    sent.read.model.indices = {0, 1, 2, 0, 1, 2};
    sent.read.model.parts = {
        {.firstIndex = 0, .indexCount = 3, .material = 0},
        {.firstIndex = 3, .indexCount = 2, .material = -1, .primitive = PrimitiveKind::lines},
        {.firstIndex = 5, .indexCount = 1, .material = 0, .primitive = PrimitiveKind::points}};
    AssimpReply reply;
    std::string problem;
    ASSERT_EQ(readBack(written(sent), 1 << 20, reply, problem), ReplyKind::model) << problem;
    const std::vector<ModelPart>& parts = reply.read.model.parts;
    ASSERT_EQ(parts.size(), 3u);
    const PrimitiveKind kinds[] = {PrimitiveKind::triangles, PrimitiveKind::lines,
                                   PrimitiveKind::points};
    for (std::size_t p = 0; p < parts.size(); ++p) {
        EXPECT_EQ(parts[p].primitive, kinds[p]) << "part " << p;
        EXPECT_EQ(parts[p].firstIndex, sent.read.model.parts[p].firstIndex) << "part " << p;
        EXPECT_EQ(parts[p].indexCount, sent.read.model.parts[p].indexCount) << "part " << p;
        EXPECT_EQ(parts[p].material, sent.read.model.parts[p].material) << "part " << p;
    }
}

TEST(ReplyFrame, AnAnswerCutAnywhereIsMalformed) {
    const std::string bytes = written(oneTriangle());
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        AssimpReply reply;
        std::string problem;
        EXPECT_EQ(readBack(bytes.substr(0, cut), 1 << 20, reply, problem), ReplyKind::malformed)
            << "cut at " << cut;
        EXPECT_TRUE(reply.read.model.vertices.empty());
    }
}

// The answer's fields as 32-bit words from its start: magic, version, kind, up, hasNormals,
// vertex count (two words), index count (two), part count, material count, source count,
// extras; then three vertices of eight words, their three extras of eight, three indices,
// the part (first index, index count, material, kind) and the material (base colour,
// source, sidedness, alpha mode, emissive, metallic, roughness).
constexpr std::size_t extrasWord = 12;
constexpr std::size_t headingWords = 13;
constexpr std::size_t firstIndexWord = headingWords + 3 * 8 + 3 * 8;
constexpr std::size_t partWord = firstIndexWord + 3;
constexpr std::size_t materialWord = partWord + 4;

void setWord(std::string& bytes, std::size_t word, std::uint32_t value) {
    std::memcpy(bytes.data() + 4 * word, &value, 4);
}

TEST(ReplyFrame, CountsThatLieAreRefusedBeforeTheyAreAllocated) {
    struct Lie {
        const char* what;
        std::size_t word;
        std::uint32_t value;
        ReplyKind kind;
    };
    const Lie lies[] = {
        {"2^31 vertices", 5, 0x80000000u, ReplyKind::tooLarge},
        {"2^32 indices and more", 8, 1, ReplyKind::malformed},
        {"4 indices where 3 were sent", 7, 4, ReplyKind::malformed},
        {"2^31 parts", 9, 0x80000000u, ReplyKind::tooLarge},
        {"more materials than a model may have", 10, 0x80000000u, ReplyKind::malformed},
        {"4 vertices where 3 were sent", 5, 4, ReplyKind::malformed},
        {"an index past the vertices", firstIndexWord + 2, 3, ReplyKind::malformed},
        {"an unknown up axis", 3, 6, ReplyKind::malformed},
        {"a part naming a material not sent", partWord + 2, 1, ReplyKind::malformed},
        {"a part naming a material below -1", partWord + 2, 0xfffffffeu, ReplyKind::malformed},
        {"a material naming a source not sent", materialWord + 4, 1, ReplyKind::malformed},
        {"an alpha mode there is none of", materialWord + 6, 3, ReplyKind::malformed},
        {"vertex extras of an unknown kind", extrasWord, 8, ReplyKind::malformed},
        {"a part of a kind there is none of", partWord + 3, 3, ReplyKind::malformed},
        {"a part of lines of three indices", partWord + 3, 1, ReplyKind::malformed},
        {"extras announced where none were sent", extrasWord, 0, ReplyKind::malformed},
    };
    const std::string bytes = written(oneTriangle());
    for (const Lie& lie : lies) {
        std::string changed = bytes;
        setWord(changed, lie.word, lie.value);
        AssimpReply reply;
        std::string problem;
        EXPECT_EQ(readBack(changed, 1 << 20, reply, problem), lie.kind) << lie.what;
        EXPECT_TRUE(reply.read.model.vertices.empty()) << lie.what;
    }
}

TEST(ReplyFrame, AModelOverTheCapIsTooLarge) {
    const std::string bytes = written(oneTriangle());
    AssimpReply reply;
    std::string problem;
    EXPECT_EQ(readBack(bytes, 3 * 32 - 1, reply, problem), ReplyKind::tooLarge);
    // The vertices' extras count against it too.
    EXPECT_EQ(readBack(bytes, 3 * 32 + 3 * 32 - 1, reply, problem), ReplyKind::tooLarge);
}

}  // namespace
