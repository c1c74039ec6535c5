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
    // The answer is written in full before anything is read, by one thread, so it must fit in the
    // pipe's buffer; an answer larger than that would leave writeReplyModel waiting for good.
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    EXPECT_TRUE(writeReplyModel(ends[1], reply));
    ::close(ends[1]);
    std::string bytes;
    char buffer[4096];
    // Reading ends at 0, which a pipe gives only once its write end is closed; with that end left
    // open the last read would wait for ever. A failed read, -1, ends the loop as well.
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, got);
    ::close(ends[0]);
    return bytes;
}

// Plays the parent's side from memory. The reader asks for a number of bytes and gets either all
// of them or false, as from a child that stopped early, and nothing is copied in the second case.
ReplyKind readBack(const std::string& bytes, std::uint64_t cap, AssimpReply& reply,
                   std::string& problem) {
    std::size_t at = 0;
    return readReply(
        [&](void* destination, std::size_t count) {
            // at never goes past the size, so the subtraction cannot wrap; written as at + count,
            // a huge count could overflow and pass.
            if (count > bytes.size() - at) return false;
            std::memcpy(destination, bytes.data() + at, count);
            at += count;
            return true;
        },
        cap, reply, problem);
}

// The smallest answer that fills every section of a still model: vertices, extras, indices, a
// part, a material and a source. The offsets further down are counted from exactly this content,
// so a vertex, a material or a longer file name added here moves them all.
AssimpReply oneTriangle() {
    AssimpReply reply;
    reply.read.up = UpAxis::minusZ;
    reply.read.hasNormals = false;
    // Each row is a position, then two texture coordinates, then a normal: the fifth number of the
    // last row is the tv of 1 that is checked after reading. The normals are zero, in keeping with
    // hasNormals being false.
    reply.read.model.vertices = {
        {0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 0, 0, 0, 0}, {0, 1, 0, 0, 1, 0, 0, 0}};
    reply.read.model.extras = {plainVertexExtra, plainVertexExtra, plainVertexExtra};
    // One entry of the three is made unlike the plain ones, with its numbers differing within it,
    // so that entries or fields read back in a wrong order show.
    reply.read.model.extras[1] = {{0, 0, -1, -1}, 0.25f, 0.75f, {1, 2, 3, 4}};
    // Tangents and colours are announced and second texture coordinates are not, though the entry
    // above holds some: the entries travel whole, and the flags travel beside them.
    reply.read.model.extraKinds.tangents = true;
    reply.read.model.extraKinds.colours = true;
    reply.read.model.indices = {0, 1, 2};
    ModelPart part;
    part.indexCount = 3;
    part.material = 0;
    reply.read.model.parts = {part};
    ModelMaterial material;
    // Numbers a source in the reply's own list, which has just one; the part names its material in
    // the same way.
    material.baseColorTexture.image = 0;
    material.baseColor[1] = 0.5f;
    material.doubleSided = true;
    material.alphaMode = AlphaMode::blend;
    material.emissive[2] = 3.0f;
    material.metallic = 0.25f;
    material.roughness = 0.5f;
    reply.read.model.materials = {material};
    // The name is eight bytes long, two whole words, so everything sent after it still begins at a
    // multiple of four bytes and can be reached by word number.
    reply.sources = {{TextureSource::Kind::file, 0, 0, "wood.png"}};
    return reply;
}

// The triangle as a scene that moves: drawn by a node under a root joint that an animation
// moves, bent by a skin of that one joint, with a morph target, and a line of what was left out.
AssimpReply movingTriangle() {
    AssimpReply reply = oneTriangle();
    ImportedModel& model = reply.read.model;
    ModelMesh mesh;
    mesh.partCount = 1;
    mesh.morph.targetCount = 1;
    mesh.morph.defaultWeights = {0.5f};
    model.meshes = {mesh};
    ModelNode root;
    // The root's place is given twice, as parts and as a matrix, and the two agree on -2 along z,
    // m[14] being the matrix's z translation.
    root.hasTransformParts = true;
    root.transformParts.translation[2] = -2.0f;
    root.local.m[14] = -2.0f;
    ModelNode drawn;
    drawn.parent = 0;
    drawn.mesh = 0;
    drawn.skin = 0;
    model.nodes = {root, drawn};
    ModelSkin skin;
    skin.joints = {0};
    // Starts from the root's own matrix and turns -2 into 2, which makes it the inverse: at rest
    // the joint and its inverse bind cancel out and the triangle stays where it was.
    skin.inverseBind = {root.local};
    skin.inverseBind[0].m[14] = 2.0f;
    model.skins = {skin};
    // Each vertex hangs wholly on the skin's first joint, with a weight of 1 and three of zero.
    model.skinWeights.assign(3, ModelVertexSkin{{0, 0, 0, 0}, {1, 0, 0, 0}});
    // One target gives each vertex one delta, so vertex v has its first at v. Only the last of the
    // three moves anything, by 0.25 along y.
    model.morphOf = {0, 1, 2};
    model.morphDeltas.assign(3, ModelMorphDelta{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    model.morphDeltas[2].position[1] = 0.25f;
    ModelAnimation animation;
    animation.name = "bend";
    AnimationSampler sampler;
    // Three values to a key and two keys, hence six values: a move from the origin to 1 along y.
    sampler.width = 3;
    sampler.times = {0.0f, 1.5f};
    sampler.values = {0, 0, 0, 0, 1, 0};
    animation.samplers = {sampler};
    animation.channels = {{AnimationChannel::Path::translation, 0, 0}};
    model.animations = {animation};
    // The one line stands for what is sent in full; the count after it tells of two more that are
    // not.
    reply.warnings = {"mesh 1's skin left out: its bone Hand names no node"};
    reply.moreWarnings = 2;
    return reply;
}

TEST(ReplyFrame, AWholeAnswerReadsBackAsSent) {
    // The comparisons below use exact equality, as the numbers travel bit for bit and nothing is
    // worked out from them on the way.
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
    // The last entry was sent as the plain one, whose colour is full in each 16-bit channel.
    EXPECT_EQ(model.extras[2].colour[0], 65535);
    ASSERT_EQ(reply.sources.size(), 1u);
    EXPECT_EQ(reply.sources[0].bytes, "wood.png");
    // A model that stands still comes without a tree.
    EXPECT_TRUE(model.nodes.empty());
    EXPECT_TRUE(model.meshes.empty());
    EXPECT_TRUE(model.animations.empty());
    EXPECT_TRUE(model.skinWeights.empty());
    EXPECT_TRUE(model.morphOf.empty());
}

TEST(ReplyFrame, AMovingSceneReadsBackWithItsTree) {
    AssimpReply reply;
    std::string problem;
    ASSERT_EQ(readBack(written(movingTriangle()), 1 << 20, reply, problem), ReplyKind::model)
        << problem;
    const ImportedModel& model = reply.read.model;
    ASSERT_EQ(model.meshes.size(), 1u);
    EXPECT_EQ(model.meshes[0].partCount, 1u);
    EXPECT_EQ(model.meshes[0].morph.targetCount, 1u);
    EXPECT_EQ(model.meshes[0].morph.defaultWeights, std::vector<float>{0.5f});
    ASSERT_EQ(model.nodes.size(), 2u);
    EXPECT_TRUE(model.nodes[0].hasTransformParts);
    EXPECT_EQ(model.nodes[0].transformParts.translation[2], -2.0f);
    // The fixture never sets a rotation, so this is the default one, no turn at all, with its w
    // last; it must travel like the translation beside it.
    EXPECT_EQ(model.nodes[0].transformParts.rotation[3], 1.0f);
    EXPECT_EQ(model.nodes[0].local.m[14], -2.0f);
    // -1 stands for none: the root only moves what hangs below it, and the second node draws.
    EXPECT_EQ(model.nodes[0].mesh, -1);
    EXPECT_FALSE(model.nodes[1].hasTransformParts);
    EXPECT_EQ(model.nodes[1].parent, 0);
    EXPECT_EQ(model.nodes[1].mesh, 0);
    EXPECT_EQ(model.nodes[1].skin, 0);
    ASSERT_EQ(model.skins.size(), 1u);
    EXPECT_EQ(model.skins[0].joints, std::vector<int>{0});
    ASSERT_EQ(model.skins[0].inverseBind.size(), 1u);
    EXPECT_EQ(model.skins[0].inverseBind[0].m[14], 2.0f);
    ASSERT_EQ(model.skinWeights.size(), 3u);
    EXPECT_EQ(model.skinWeights[2].weights[0], 1.0f);
    ASSERT_EQ(model.morphOf.size(), 3u);
    EXPECT_EQ(model.morphOf[2], 2u);
    ASSERT_EQ(model.morphDeltas.size(), 3u);
    EXPECT_EQ(model.morphDeltas[2].position[1], 0.25f);
    ASSERT_EQ(model.animations.size(), 1u);
    const ModelAnimation& animation = model.animations[0];
    EXPECT_EQ(animation.name, "bend");
    // The fixture sets no duration and the answer has no word for one; what is expected here is
    // the time of the last key, 1.5.
    EXPECT_EQ(animation.duration, 1.5f);
    ASSERT_EQ(animation.samplers.size(), 1u);
    EXPECT_EQ(animation.samplers[0].interpolation, AnimationSampler::Interpolation::linear);
    EXPECT_EQ(animation.samplers[0].width, 3u);
    EXPECT_EQ(animation.samplers[0].times, (std::vector<float>{0.0f, 1.5f}));
    EXPECT_EQ(animation.samplers[0].values, (std::vector<float>{0, 0, 0, 0, 1, 0}));
    ASSERT_EQ(animation.channels.size(), 1u);
    EXPECT_EQ(animation.channels[0].path, AnimationChannel::Path::translation);
    EXPECT_EQ(animation.channels[0].node, 0);
    EXPECT_EQ(animation.channels[0].sampler, 0);
    // Compared with a second one made the same way, as the one that was sent is not kept.
    EXPECT_EQ(reply.warnings, movingTriangle().warnings);
    EXPECT_EQ(reply.moreWarnings, 2u);
}

// Points and lines keep their kind on the way, and their counts need not be triangles'.
TEST(ReplyFrame, PointAndLinePartsReadBackAsTheirKinds) {
    AssimpReply sent = oneTriangle();
    sent.read.model.indices = {0, 1, 2, 0, 1, 2};
    // Three, two and one index fill the list of six, each part beginning where the one before it
    // ends. The line's material of -1 means none and has to come through the unsigned words as it
    // was.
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
    for (const std::string& bytes : {written(oneTriangle()), written(movingTriangle())}) {
        // Tries every length short of the whole, so each field's read is made to fail once, at its
        // first byte and in its middle. A cut must never be taken for a model nor for one that is
        // too large.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            AssimpReply reply;
            std::string problem;
            EXPECT_EQ(readBack(bytes.substr(0, cut), 1 << 20, reply, problem), ReplyKind::malformed)
                << "cut at " << cut << " of " << bytes.size();
            // The reply must be as empty after a late failure as after an early one: parts already
            // read are not handed over.
            EXPECT_TRUE(reply.read.model.vertices.empty());
            EXPECT_TRUE(reply.read.model.nodes.empty());
            EXPECT_TRUE(reply.read.model.animations.empty());
        }
    }
}

// The answer's fields as 32-bit words from its start: magic, version, kind, up, hasNormals,
// vertex count (two words), index count (two), part count, material count, source count,
// extras; then three vertices of eight words, their three extras of eight, three indices,
// the part (first index, index count, material, kind) and the material (base colour,
// source, sidedness, alpha mode, emissive, metallic, roughness).
constexpr std::size_t extrasWord = 12;
constexpr std::size_t headingWords = 13;
// 13 + 24 + 24 = 61, which puts the part at word 64 and the material at 68. An extra takes eight
// words as its four 16-bit colour channels fit into two, after four of tangent and two of texture
// coordinates.
constexpr std::size_t firstIndexWord = headingWords + 3 * 8 + 3 * 8;
constexpr std::size_t partWord = firstIndexWord + 3;
constexpr std::size_t materialWord = partWord + 4;

// Overwrites a word in place, so the length stays and no later field moves. The word must lie
// inside the bytes, as nothing checks it here.
void setWord(std::string& bytes, std::size_t word, std::uint32_t value) {
    std::memcpy(bytes.data() + 4 * word, &value, 4);
}

// Each case changes one word of a good answer. Sizes past the cap come back as too large before
// memory is asked for; counts that break a limit of the model, or that the bytes sent cannot fill,
// come back as malformed.
TEST(ReplyFrame, CountsThatLieAreRefusedBeforeTheyAreAllocated) {
    struct Lie {
        const char* what;
        std::size_t word;
        std::uint32_t value;
        ReplyKind kind;
    };
    // The 64-bit counts lie low word first: 1 in word 8 makes 2^32 + 3 indices out of 3, which a
    // reader that kept only 32 bits would take for the 3 that were sent. 0xfffffffe is -2 as a
    // signed material. Kind 1, lines, cannot divide the part's three indices into pairs.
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
        // Most of these lies lie behind the vertices in the answer, so vertices already read must
        // be held back until everything after them has been checked.
        EXPECT_TRUE(reply.read.model.vertices.empty()) << lie.what;
    }
}

// The tree's words in the moving triangle's answer, after the source's (kind, width, height,
// two words of byte count, "wood.png"): its heading (mesh, node, skin and animation counts,
// warning lines, more, lists, two words of delta count), the mesh (first part, part count,
// targets, one default weight), two nodes of 30 words (16 of matrix, parent, mesh, skin, whether
// it has parts, 10 of parts), three vertices' skins of 6 words, three first deltas, three
// deltas of 9 words, the skin (joint count, node, 16 of inverse bind), the animation (name
// length, "bend", sampler and channel counts, the sampler's interpolation, width, key count,
// two times and six values, the channel's path, node and sampler), then the warning.
constexpr std::size_t treeWord = materialWord + 12 + 7;
constexpr std::size_t meshWord = treeWord + 9;
constexpr std::size_t nodeWord = meshWord + 4;
constexpr std::size_t secondNodeWord = nodeWord + 30;
constexpr std::size_t vertexSkinWord = nodeWord + 60;
constexpr std::size_t firstDeltaWord = vertexSkinWord + 18;
// Past three first deltas of one word each and three deltas of nine.
constexpr std::size_t skinWord = firstDeltaWord + 3 + 27;
constexpr std::size_t animationWord = skinWord + 18;
// Four words on: the name's length, the name "bend" itself, which fills exactly one, and the two
// counts.
constexpr std::size_t samplerWord = animationWord + 4;
constexpr std::size_t channelWord = samplerWord + 11;
constexpr std::size_t warningWord = channelWord + 3;

// The bits of a float as the answer holds them, for setWord to put in. They are copied, since
// reading a float through a pointer to an integer is undefined.
std::uint32_t floatWord(float value) {
    std::uint32_t word = 0;
    std::memcpy(&word, &value, 4);
    return word;
}

// The same trial for the part of the answer that holds the tree, where besides the counts the
// links between nodes, meshes, skins and animations can lie.
TEST(ReplyFrame, ATreeWhoseCountsOrIndicesLieIsRefusedBeforeItIsAllocated) {
    struct Lie {
        const char* what;
        std::size_t word;
        std::uint32_t value;
        ReplyKind kind;
    };
    // Limits of the model come before the cap: 2^20 joints are more than a skin may have and so
    // malformed, while 65536 are allowed but take 68 bytes each in the answer, 4456448 in all
    // against a cap of 1048576. A first time of 2 goes back because the second is 1.5. 0x7fc00000
    // is not a number and 0x7f800000 is infinity. Path 1 is a rotation, which needs four values a
    // key where the sampler has three.
    const Lie lies[] = {
        {"more meshes than a model may have", treeWord, 0x80000000u, ReplyKind::malformed},
        {"more nodes than a model may have", treeWord + 1, 0x80000000u, ReplyKind::malformed},
        {"2^31 skins", treeWord + 2, 0x80000000u, ReplyKind::malformed},
        {"a million skins, past the cap", treeWord + 2, 1u << 20, ReplyKind::tooLarge},
        {"2^31 animations", treeWord + 3, 0x80000000u, ReplyKind::malformed},
        {"two animations where one was sent", treeWord + 3, 2, ReplyKind::malformed},
        {"more warning lines than are sent", treeWord + 4, 65, ReplyKind::malformed},
        {"lists of an unknown kind", treeWord + 6, 4, ReplyKind::malformed},
        {"deltas announced without their list", treeWord + 6, 1, ReplyKind::malformed},
        {"2^32 deltas and more, past the cap", treeWord + 8, 1, ReplyKind::tooLarge},
        {"a mesh past the parts", meshWord + 1, 2, ReplyKind::malformed},
        {"more targets than a key may have", meshWord + 2, 0x80000000u, ReplyKind::malformed},
        {"a root naming itself its parent", nodeWord + 16, 0, ReplyKind::malformed},
        {"a node naming a mesh not sent", secondNodeWord + 17, 1, ReplyKind::malformed},
        {"a node naming a skin not sent", secondNodeWord + 18, 1, ReplyKind::malformed},
        {"a node's parts that are not numbers", nodeWord + 20, 0x7fc00000u, ReplyKind::malformed},
        {"a vertex naming a joint its skin lacks", vertexSkinWord, 1, ReplyKind::malformed},
        {"a vertex's deltas past the list", firstDeltaWord + 2, 3, ReplyKind::malformed},
        {"a vertex of a morphed mesh without deltas", firstDeltaWord, 0xffffffffu,
         ReplyKind::malformed},
        {"2^20 joints", skinWord, 1u << 20, ReplyKind::malformed},
        {"65536 joints, past the cap", skinWord, 1u << 16, ReplyKind::tooLarge},
        {"a joint naming a node not sent", skinWord + 1, 2, ReplyKind::malformed},
        {"a name longer than any", animationWord, 5000, ReplyKind::malformed},
        {"2^31 samplers", animationWord + 2, 0x80000000u, ReplyKind::tooLarge},
        {"2^31 channels", animationWord + 3, 0x80000000u, ReplyKind::tooLarge},
        {"an interpolation there is none of", samplerWord, 3, ReplyKind::malformed},
        {"a sampler of no width", samplerWord + 1, 0, ReplyKind::malformed},
        {"2^31 keys", samplerWord + 2, 0x80000000u, ReplyKind::tooLarge},
        {"times that go back", samplerWord + 3, floatWord(2.0f), ReplyKind::malformed},
        {"a time before 0", samplerWord + 3, floatWord(-1.0f), ReplyKind::malformed},
        {"a value that is no number", samplerWord + 5, 0x7f800000u, ReplyKind::malformed},
        {"a path there is none of", channelWord, 4, ReplyKind::malformed},
        {"a rotation of three values a key", channelWord, 1, ReplyKind::malformed},
        {"morph weights on a node without a mesh", channelWord, 3, ReplyKind::malformed},
        {"a channel naming a node not sent", channelWord + 1, 2, ReplyKind::malformed},
        {"a channel naming a sampler not sent", channelWord + 2, 1, ReplyKind::malformed},
        {"a warning longer than a line", warningWord, 400, ReplyKind::malformed},
    };
    const std::string bytes = written(movingTriangle());
    {
        // The words are where the table says: the answer as sent is taken.
        AssimpReply reply;
        std::string problem;
        ASSERT_EQ(readBack(bytes, 1 << 20, reply, problem), ReplyKind::model) << problem;
        // The warning comes last, behind every other section, so finding its length at this word
        // shows that the sizes added up on the way there are right in sum.
        std::uint32_t length = 0;
        std::memcpy(&length, bytes.data() + 4 * warningWord, 4);
        ASSERT_EQ(length, reply.warnings[0].size());
    }
    for (const Lie& lie : lies) {
        std::string changed = bytes;
        setWord(changed, lie.word, lie.value);
        AssimpReply reply;
        std::string problem;
        EXPECT_EQ(readBack(changed, 1 << 20, reply, problem), lie.kind) << lie.what;
        // Nodes and animations are looked at even where the lie is in the last word checked, the
        // warning's length, by which time both have been read.
        EXPECT_TRUE(reply.read.model.nodes.empty()) << lie.what;
        EXPECT_TRUE(reply.read.model.animations.empty()) << lie.what;
    }
}

TEST(ReplyFrame, AModelOverTheCapIsTooLarge) {
    const std::string bytes = written(oneTriangle());
    AssimpReply reply;
    std::string problem;
    // A vertex takes eight words, 32 bytes, so three take 96 and a cap of 95 is one byte short of
    // them. The second cap, 191, has room for the vertices but is one byte short of their extras,
    // so the two must be added together and not each held against the cap alone.
    EXPECT_EQ(readBack(bytes, 3 * 32 - 1, reply, problem), ReplyKind::tooLarge);
    // The vertices' extras count against it too.
    EXPECT_EQ(readBack(bytes, 3 * 32 + 3 * 32 - 1, reply, problem), ReplyKind::tooLarge);
}

}  // namespace
