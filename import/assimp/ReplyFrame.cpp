// Writing and reading the child's answer.
#include "import/assimp/ReplyFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "import/ImportLimits.h"
#include "platform/WriteAll.h"

namespace {

// Carries an imported model, or a refusal with its reason, from the child to the parent as one
// binary frame through a file descriptor. A frame is a heading of three words, then either the
// refusal's text or the model's counts, vertex and index arrays, parts, materials, texture sources
// and the tree, and last an end mark. The writers and readers mirror each other field for field,
// so a change on one side needs the same change on the other. Numbers go in the machine's own byte
// order. The reader charges announced counts to a byte cap before it makes the lists, and checks
// references between lists only once the whole frame is in.
constexpr std::uint32_t magic = 0x4d585654;    // "TVXM"
// Written last, so a frame whose writer stopped part way, or whose two sides disagree about a
// length, does not pass for a whole one.
constexpr std::uint32_t endMark = 0x45585654;  // "TVXE"
// The reader takes only this exact number. A change to the layout, or to a struct sent as raw
// memory, needs a new one, or two unlike builds would misread each other's bytes.
constexpr std::uint32_t version = 5;
constexpr std::uint32_t kindModel = 0;
constexpr std::uint32_t kindRefusal = 1;

// A reason is one short line; the parent's own storage for it holds about this much.
constexpr std::uint32_t longestReason = 300;
// A file name inside a model; longer than any path the system opens.
constexpr std::uint64_t longestName = 4096;

// Four fields of 4 bytes: first index, index count, material, primitive kind. The record is packed
// by hand, so the struct's own layout can change without changing the frame.
constexpr std::size_t partBytes = 16;
// Colour 16, image 4, sidedness 4, alpha mode 4, emission 12, metallic 4 and roughness 4 make 48.
constexpr std::size_t materialBytes = 48;
// Matrix 64, three links 12, flag 4, translation 12, rotation 16 and scale 12 make 120.
constexpr std::size_t nodeBytes = 120;
constexpr std::size_t channelBytes = 12;
// A name an animation gives itself, and the warning lines the child sends beside a model.
constexpr std::uint32_t longestAnimationName = 1024;
// The writer sends at most this many lines and counts the rest; the reader refuses a frame that
// announces more. The same pairing holds for mostMoreWarnings, so neither limit can be lowered on
// the reading side alone.
constexpr std::uint32_t mostWarningLines = 64;
constexpr std::uint32_t mostMoreWarnings = 1u << 20;
// Beyond any real file; each is also charged to the cap before it is made.
constexpr std::uint32_t mostAnimations = 1u << 16;
constexpr std::uint32_t mostSkins = 1u << 20;
// A vertex names its joints in 16 bits.
constexpr std::uint32_t mostJoints = 1u << 16;
// Morph weights a key: a mesh's targets.
constexpr std::uint32_t mostTargets = 1u << 16;
// These four structs are sent as raw memory, whole arrays at a time, so their layout is part of
// the frame. A failing assert means the frame has changed and the version has to change with it.
// Reordering fields of equal size changes the frame too, and no assert notices that.
static_assert(sizeof(ModelVertexSkin) == 24);
static_assert(sizeof(ModelMorphDelta) == 36);
static_assert(sizeof(ModelVertex) == 32);
static_assert(sizeof(ModelVertexExtra) == 32);

// Sends the value's own bytes, so the type of the argument decides how many go out. Callers cast
// sizes and enums to a fixed width first; a bare size_t would put 8 bytes on a 64-bit system where
// the reader takes 4.
template <typename T>
bool put(int fd, T value) {
    return writeAll(fd, &value, sizeof value);
}

bool putHeading(int fd, std::uint32_t kind) {
    return put(fd, magic) && put(fd, version) && put(fd, kind);
}

void encodePart(const ModelPart& part, unsigned char (&bytes)[partBytes]) {
    // Copied into a fixed 32-bit variable so that the 4 bytes below do not depend on the field's
    // own type.
    const std::int32_t material = part.material;
    const std::uint32_t kind = static_cast<std::uint32_t>(part.primitive);
    std::memcpy(bytes, &part.firstIndex, 4);
    std::memcpy(bytes + 4, &part.indexCount, 4);
    std::memcpy(bytes + 8, &material, 4);
    std::memcpy(bytes + 12, &kind, 4);
}

// False for a kind of primitive there is none of.
bool decodePart(const unsigned char (&bytes)[partBytes], ModelPart& part) {
    std::int32_t material = 0;
    std::uint32_t kind = 0;
    std::memcpy(&part.firstIndex, bytes, 4);
    std::memcpy(&part.indexCount, bytes + 4, 4);
    std::memcpy(&material, bytes + 8, 4);
    std::memcpy(&kind, bytes + 12, 4);
    part.material = material;
    // Tested before the cast, so no PrimitiveKind outside the known ones gets into the model. The
    // bound is the last kind's value: a kind added after points has to move it. The index range
    // and the material are left to partsFit, which knows the lists' sizes.
    if (kind > static_cast<std::uint32_t>(PrimitiveKind::points)) return false;
    part.primitive = static_cast<PrimitiveKind>(kind);
    return true;
}

// What the child reads of a material: its colour, its picture (a source), its sidedness, how
// its alpha is drawn, its emission, and how metallic and rough it is.
void encodeMaterial(const ModelMaterial& material, unsigned char (&bytes)[materialBytes]) {
    // Only the image index of the texture travels. It counts into the reply's sources, with -1 for
    // no picture, and partsFit checks it once the sources have been read.
    const std::int32_t image = material.baseColorTexture.image;
    const std::uint32_t sided = material.doubleSided ? 1 : 0;
    const std::uint32_t alphaMode = static_cast<std::uint32_t>(material.alphaMode);
    std::memcpy(bytes, material.baseColor, 16);
    std::memcpy(bytes + 16, &image, 4);
    std::memcpy(bytes + 20, &sided, 4);
    std::memcpy(bytes + 24, &alphaMode, 4);
    std::memcpy(bytes + 28, material.emissive, 12);
    std::memcpy(bytes + 40, &material.metallic, 4);
    std::memcpy(bytes + 44, &material.roughness, 4);
}

// False for an alpha mode there is none of; the factors are checked with the model's own.
bool decodeMaterial(const unsigned char (&bytes)[materialBytes], ModelMaterial& material) {
    std::int32_t image = 0;
    std::uint32_t sided = 0, alphaMode = 0;
    std::memcpy(material.baseColor, bytes, 16);
    std::memcpy(&image, bytes + 16, 4);
    std::memcpy(&sided, bytes + 20, 4);
    std::memcpy(&alphaMode, bytes + 24, 4);
    std::memcpy(material.emissive, bytes + 28, 12);
    std::memcpy(&material.metallic, bytes + 40, 4);
    std::memcpy(&material.roughness, bytes + 44, 4);
    material.baseColorTexture.image = image;
    material.doubleSided = sided != 0;
    // The bound is blend, so a mode added after it has to move this test. On failure the other
    // fields are already filled in, which does no harm because readReply then throws the whole
    // reply away.
    if (alphaMode > static_cast<std::uint32_t>(AlphaMode::blend)) return false;
    material.alphaMode = static_cast<AlphaMode>(alphaMode);
    return true;
}

// Which of a vertex's extras the reply carries, a bit each.
constexpr std::uint32_t extraTangents = 1, extraSecondTexCoords = 2, extraColours = 4;

// Tangents and colours without second texture coordinates give 1 + 4 = 5. Zero means that the
// extras array is not sent at all.
std::uint32_t extraBitsOf(const VertexExtraKinds& kinds) {
    return (kinds.tangents ? extraTangents : 0) |
           (kinds.secondTexCoords ? extraSecondTexCoords : 0) | (kinds.colours ? extraColours : 0);
}

// The inverse of extraBitsOf. Unknown bits would be dropped silently here, so readModel refuses
// them beforehand.
VertexExtraKinds extraKindsOf(std::uint32_t bits) {
    VertexExtraKinds kinds;
    kinds.tangents = (bits & extraTangents) != 0;
    kinds.secondTexCoords = (bits & extraSecondTexCoords) != 0;
    kinds.colours = (bits & extraColours) != 0;
    return kinds;
}

// The reader's side: counts the bytes taken against the cap.
class Intake {
public:
    // Keeps a reference to the reading function, not a copy, so the function has to outlive the
    // Intake.
    Intake(const ReadExactly& read, std::uint64_t cap) : read(read), left(cap) {}

    // Reads the value's raw bytes, so it needs the same fixed-width type the writer put. An array
    // works as well: readReply takes its three heading words in one call. Nothing is charged to
    // the cap here; that is up to reserve.
    template <typename T>
    bool take(T& value) {
        return bytes(&value, sizeof value);
    }
    // A count of zero succeeds without calling the reading function, so empty lists and empty
    // strings need no special case in the callers.
    bool bytes(void* destination, std::size_t count) {
        return count == 0 || read(destination, count);
    }
    // Whether count items of size bytes still fit under the cap; they are charged to it.
    bool reserve(std::uint64_t count, std::uint64_t size) {
        // Divides rather than multiplies, so that a huge announced count cannot wrap round and
        // seem to fit. With 100 bytes left and items of 32, 100 / 32 is 3: three items pass and
        // leave 4, while four are refused and leave the budget as it was. Once this test has
        // passed, the product below cannot overflow.
        if (size != 0 && count > left / size) return false;
        left -= count * size;
        return true;
    }

private:
    const ReadExactly& read;
    std::uint64_t left;
};

// Sets the message and hands back the kind in one step, so that a failing check is a single return
// statement. tooLarge does the same for the cap.
ReplyKind malformed(std::string& problem, const char* what) {
    problem = what;
    return ReplyKind::malformed;
}

constexpr const char* endsEarly = "it ends early";

ReplyKind tooLarge(std::string& problem) {
    problem = "over the cap";
    return ReplyKind::tooLarge;
}

// On success the child's own reason ends up in problem and the result is refusal. Until the end
// mark has been seen, problem gets only this reader's own messages, so a broken refusal comes back
// as malformed. The text is not charged to the cap, since longestReason already bounds it.
ReplyKind readRefusal(Intake& in, std::string& problem) {
    std::uint32_t length = 0;
    if (!in.take(length)) return malformed(problem, endsEarly);
    if (length > longestReason) return malformed(problem, "the reason is too long");
    std::string reason(length, '\0');
    std::uint32_t end = 0;
    if (!in.bytes(reason.data(), length) || !in.take(end)) return malformed(problem, endsEarly);
    if (end != endMark) return malformed(problem, "no end mark");
    problem = reason;
    return ReplyKind::refusal;
}

// Guards the cast to UpAxis in readModel. It relies on minusZ being the last axis.
bool validUp(std::uint32_t up) {
    return up <= static_cast<std::uint32_t>(UpAxis::minusZ);
}

// Returns model to mean that all is well so far; any other kind is final, with problem already
// set. readTree and readAnimation follow the same convention.
ReplyKind readSources(Intake& in, std::uint32_t count, AssimpReply& reply, std::string& problem) {
    // Each source costs at least its own heading.
    if (!in.reserve(count, sizeof(TextureSource) + 20)) return tooLarge(problem);
    reply.sources.resize(count);
    // The 20 bytes charged above are this heading on the wire: kind, width and height at 4 each,
    // and a size of 8.
    for (TextureSource& source : reply.sources) {
        std::uint32_t kind = 0;
        std::uint64_t size = 0;
        if (!in.take(kind) || !in.take(source.width) || !in.take(source.height) || !in.take(size)) {
            return malformed(problem, endsEarly);
        }
        if (kind > static_cast<std::uint32_t>(TextureSource::Kind::pixels)) {
            return malformed(problem, "a texture of an unknown kind");
        }
        source.kind = static_cast<TextureSource::Kind>(kind);
        if (source.kind == TextureSource::Kind::file && size > longestName) {
            return malformed(problem, "a texture's name is too long");
        }
        if (source.kind == TextureSource::Kind::pixels &&
            size != std::uint64_t{source.width} * source.height * 4) {
            return malformed(problem, "a texture's pixels do not match its size");
        }
        // The announced size is charged before the buffer is made, so a false size costs no memory
        // beyond the cap. For a kind with no length check of its own, this is the only limit.
        if (!in.reserve(size, 1)) return tooLarge(problem);
        source.bytes.resize(static_cast<std::size_t>(size));
        if (!in.bytes(source.bytes.data(), source.bytes.size())) {
            return malformed(problem, endsEarly);
        }
    }
    return ReplyKind::model;
}

// Parts lie in the index array, each whole triangles, lines or points, and name only materials
// that were sent; materials name only sources that were sent.
bool partsFit(const AssimpReply& reply) {
    const ImportedModel& model = reply.read.model;
    const std::uint64_t indexCount = model.indices.size();
    for (const ModelPart& part : model.parts) {
        // Added in 64 bits: a first index of 4294967295 and a count of 2 would wrap to 1 in 32
        // bits and pass.
        if (std::uint64_t{part.firstIndex} + part.indexCount > indexCount) return false;
        // Seven indices drawn as triangles leave a remainder of 1 and are refused. A part with no
        // indices passes.
        if (part.indexCount % cornersOf(part.primitive) != 0) return false;
        // -1 stands for no material. The size is cast to a signed type because a comparison with
        // an unsigned one would turn -1 into a huge number and refuse it.
        if (part.material < -1 || part.material >= static_cast<long long>(model.materials.size())) {
            return false;
        }
    }
    for (const ModelMaterial& material : model.materials) {
        const int image = material.baseColorTexture.image;
        if (image < -1 || image >= static_cast<long long>(reply.sources.size())) return false;
    }
    return true;
}

// Has to pass before treeProblem runs, since that uses these indices to look into morphOf without
// a check of its own. With no vertices, a single index is enough to fail.
bool indicesFit(const ImportedModel& model) {
    const std::size_t vertexCount = model.vertices.size();
    for (const std::uint32_t index : model.indices) {
        if (index >= vertexCount) return false;
    }
    return true;
}

// The tree's section, after the sources: its own heading of counts, then what they announce.
// Which per-vertex lists it carries, a bit each.
constexpr std::uint32_t treeSkinWeights = 1, treeMorphs = 2;

bool putFloats(int fd, const float* values, std::size_t count) {
    return writeAll(fd, values, count * sizeof(float));
}

// Parent, mesh and skin go out as three signed words, with -1 for none. The transform's parts are
// sent even when the flag says the node has none, which keeps the record at one fixed size.
void encodeNode(const ModelNode& node, unsigned char (&bytes)[nodeBytes]) {
    const std::int32_t links[3] = {node.parent, node.mesh, node.skin};
    const std::uint32_t hasParts = node.hasTransformParts ? 1 : 0;
    const TransformParts& parts = node.transformParts;
    std::memcpy(bytes, node.local.m, 64);
    std::memcpy(bytes + 64, links, 12);
    std::memcpy(bytes + 76, &hasParts, 4);
    std::memcpy(bytes + 80, parts.translation, 12);
    std::memcpy(bytes + 92, parts.rotation, 16);
    std::memcpy(bytes + 108, parts.scale, 12);
}

// Copies without judging: links may still be out of range and floats not finite until treeProblem
// has looked. A flag other than 0 counts as set.
void decodeNode(const unsigned char (&bytes)[nodeBytes], ModelNode& node) {
    std::int32_t links[3] = {};
    std::uint32_t hasParts = 0;
    TransformParts& parts = node.transformParts;
    std::memcpy(node.local.m, bytes, 64);
    std::memcpy(links, bytes + 64, 12);
    std::memcpy(&hasParts, bytes + 76, 4);
    std::memcpy(parts.translation, bytes + 80, 12);
    std::memcpy(parts.rotation, bytes + 92, 16);
    std::memcpy(parts.scale, bytes + 108, 12);
    node.parent = links[0];
    node.mesh = links[1];
    node.skin = links[2];
    node.hasTransformParts = hasParts != 0;
}

// A cubic spline keeps three values where the other interpolations keep one: 10 keys of width 4
// make 120 floats, or 40 without the spline. With keys in 32 bits and width at most 65536, the
// product stays well inside 64 bits.
std::uint64_t valueCountOf(std::uint64_t keys, std::uint64_t width,
                           AnimationSampler::Interpolation interpolation) {
    return keys * width * (interpolation == AnimationSampler::Interpolation::cubicSpline ? 3 : 1);
}

bool writeAnimation(int fd, const ModelAnimation& animation) {
    // Cut to the length the reader accepts; a longer name would make it refuse the whole model.
    const std::string_view name = std::string_view(animation.name).substr(0, longestAnimationName);
    if (!put(fd, static_cast<std::uint32_t>(name.size())) ||
        !writeAll(fd, name.data(), name.size()) ||
        !put(fd, static_cast<std::uint32_t>(animation.samplers.size())) ||
        !put(fd, static_cast<std::uint32_t>(animation.channels.size()))) {
        return false;
    }
    // The number of values is not sent. The reader works it out from interpolation, width and key
    // count through valueCountOf, so a sampler has to hold exactly that many, or everything after
    // it is read from the wrong place. The duration is not sent either; the reader finds it from
    // the key times.
    for (const AnimationSampler& sampler : animation.samplers) {
        if (!put(fd, static_cast<std::uint32_t>(sampler.interpolation)) ||
            !put(fd, sampler.width) || !put(fd, static_cast<std::uint32_t>(sampler.times.size())) ||
            !putFloats(fd, sampler.times.data(), sampler.times.size()) ||
            !putFloats(fd, sampler.values.data(), sampler.values.size())) {
            return false;
        }
    }
    for (const AnimationChannel& channel : animation.channels) {
        // The order of the words is path, node, sampler, and readAnimation picks them out by
        // position.
        const std::int32_t words[3] = {static_cast<std::int32_t>(channel.path), channel.node,
                                       channel.sampler};
        if (!writeAll(fd, words, sizeof words)) return false;
    }
    return true;
}

bool writeTree(int fd, const AssimpReply& reply) {
    const ImportedModel& model = reply.read.model;
    const std::size_t vertexCount = model.vertices.size();
    // The per-vertex lists go without a length of their own, because the reader takes the vertex
    // count for it. A list of another length is therefore left out and its bit stays clear.
    const bool skinWeights = !model.skinWeights.empty() && model.skinWeights.size() == vertexCount;
    const bool morphs = !model.morphOf.empty() && model.morphOf.size() == vertexCount;
    const std::uint32_t bits = (skinWeights ? treeSkinWeights : 0) | (morphs ? treeMorphs : 0);
    const std::size_t lines = std::min<std::size_t>(reply.warnings.size(), mostWarningLines);
    // Lines that are not sent are added to the child's own count of further warnings. With 70
    // lines and 5 more already counted, 64 go out and this becomes 6 + 5 = 11. It is held to
    // mostMoreWarnings when sent, since the reader refuses a larger number.
    const std::uint64_t more = std::uint64_t{reply.moreWarnings} + (reply.warnings.size() - lines);
    if (!put(fd, static_cast<std::uint32_t>(model.meshes.size())) ||
        !put(fd, static_cast<std::uint32_t>(model.nodes.size())) ||
        !put(fd, static_cast<std::uint32_t>(model.skins.size())) ||
        !put(fd, static_cast<std::uint32_t>(model.animations.size())) ||
        !put(fd, static_cast<std::uint32_t>(lines)) ||
        !put(fd, static_cast<std::uint32_t>(std::min<std::uint64_t>(more, mostMoreWarnings))) ||
        !put(fd, bits) || !put(fd, std::uint64_t{morphs ? model.morphDeltas.size() : 0})) {
        return false;
    }
    // The count sent is that of the default weights, and the reader takes it as the mesh's
    // targetCount. A mesh therefore needs one default weight for each target, or the parent sees a
    // different number of targets.
    for (const ModelMesh& mesh : model.meshes) {
        if (!put(fd, mesh.firstPart) || !put(fd, mesh.partCount) ||
            !put(fd, static_cast<std::uint32_t>(mesh.morph.defaultWeights.size())) ||
            !putFloats(fd, mesh.morph.defaultWeights.data(), mesh.morph.defaultWeights.size())) {
            return false;
        }
    }
    for (const ModelNode& node : model.nodes) {
        unsigned char bytes[nodeBytes];
        encodeNode(node, bytes);
        if (!writeAll(fd, bytes, sizeof bytes)) return false;
    }
    // Without morphs the delta count in the heading was sent as 0 and no deltas follow; the reader
    // refuses deltas without their bit.
    if ((skinWeights &&
         !writeAll(fd, model.skinWeights.data(), vertexCount * sizeof(ModelVertexSkin))) ||
        (morphs && (!writeAll(fd, model.morphOf.data(), vertexCount * 4) ||
                    !writeAll(fd, model.morphDeltas.data(),
                              model.morphDeltas.size() * sizeof(ModelMorphDelta))))) {
        return false;
    }
    for (const ModelSkin& skin : model.skins) {
        if (!put(fd, static_cast<std::uint32_t>(skin.joints.size()))) return false;
        for (std::size_t j = 0; j < skin.joints.size(); ++j) {
            static const Mat4 identity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
            // A joint without a matrix gets the identity, so the reader can expect one matrix
            // after each joint and needs no second count.
            const Mat4& inverseBind = j < skin.inverseBind.size() ? skin.inverseBind[j] : identity;
            if (!put(fd, std::int32_t{skin.joints[j]}) || !putFloats(fd, inverseBind.m, 16)) {
                return false;
            }
        }
    }
    for (const ModelAnimation& animation : model.animations) {
        if (!writeAnimation(fd, animation)) return false;
    }
    for (std::size_t i = 0; i < lines; ++i) {
        // Cut to the reader's limit, like the animation names; one long warning would otherwise
        // cost the whole model.
        const std::string_view line = std::string_view(reply.warnings[i]).substr(0, longestReason);
        if (!put(fd, static_cast<std::uint32_t>(line.size())) ||
            !writeAll(fd, line.data(), line.size())) {
            return false;
        }
    }
    return true;
}

bool finiteFloats(const float* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) return false;
    }
    return true;
}

// Makes the list before reading it, so the caller must already have reserved the count.
template <typename List>
bool takeFloats(Intake& in, List& values, std::uint64_t count) {
    values.resize(static_cast<std::size_t>(count));
    return in.bytes(values.data(), values.size() * sizeof(float));
}

// Checks what an animation can show by itself: lengths, known kinds, key times and finite values.
// Whether a channel names a real node and sampler is left to treeProblem, which runs once the
// whole tree is in.
ReplyKind readAnimation(Intake& in, ModelAnimation& animation, std::string& problem) {
    std::uint32_t nameLength = 0, samplerCount = 0, channelCount = 0;
    if (!in.take(nameLength)) return malformed(problem, endsEarly);
    if (nameLength > longestAnimationName)
        return malformed(problem, "an animation's name is too long");
    animation.name.resize(nameLength);
    if (!in.bytes(animation.name.data(), nameLength) || !in.take(samplerCount) ||
        !in.take(channelCount)) {
        return malformed(problem, endsEarly);
    }
    // The 12 bytes beside each sampler are its interpolation, width and key count on the wire.
    // Keys and values are charged later, when their counts are known.
    if (!in.reserve(samplerCount, sizeof(AnimationSampler) + 12) ||
        !in.reserve(channelCount, sizeof(AnimationChannel) + channelBytes)) {
        return tooLarge(problem);
    }
    animation.samplers.resize(samplerCount);
    for (AnimationSampler& sampler : animation.samplers) {
        std::uint32_t interpolation = 0, keyCount = 0;
        if (!in.take(interpolation) || !in.take(sampler.width) || !in.take(keyCount)) {
            return malformed(problem, endsEarly);
        }
        if (interpolation >
            static_cast<std::uint32_t>(AnimationSampler::Interpolation::cubicSpline)) {
            return malformed(problem, "a sampler of an unknown interpolation");
        }
        sampler.interpolation = static_cast<AnimationSampler::Interpolation>(interpolation);
        // With zero refused here, a channel whose target has no width, such as weights on a node
        // without a mesh, can never match a sampler in treeProblem.
        if (sampler.width == 0 || sampler.width > mostTargets) {
            return malformed(problem, "a sampler of an impossible width");
        }
        const std::uint64_t valueCount =
            valueCountOf(keyCount, sampler.width, sampler.interpolation);
        if (!in.reserve(keyCount, sizeof(float)) || !in.reserve(valueCount, sizeof(float))) {
            return tooLarge(problem);
        }
        if (!takeFloats(in, sampler.times, keyCount) ||
            !takeFloats(in, sampler.values, valueCount)) {
            return malformed(problem, endsEarly);
        }
        // Starting from 0 refuses a negative first time. Equal neighbours pass: 0, 0.5, 0.5, 1 is
        // accepted, while 0, 0.5, 0.4 is not. The finiteness test comes first because NaN compares
        // false with everything and would slip through the second one.
        float last = 0.0f;
        for (const float time : sampler.times) {
            if (!std::isfinite(time) || time < last) {
                return malformed(problem, "a sampler's times do not increase from 0");
            }
            last = time;
        }
        if (!finiteFloats(sampler.values.data(), sampler.values.size())) {
            return malformed(problem, "a sampler's value is not a finite number");
        }
        // The times are in order, so last is this sampler's latest key, or 0 if it has none. The
        // animation lasts as long as its longest sampler: ends at 1.5 and 2 give 2.
        animation.duration = std::max(animation.duration, last);
    }
    animation.channels.resize(channelCount);
    for (AnimationChannel& channel : animation.channels) {
        std::int32_t words[3] = {};
        if (!in.bytes(words, sizeof words)) return malformed(problem, endsEarly);
        // The word is signed, so both ends are tested before the cast.
        if (words[0] < 0 || words[0] > static_cast<std::int32_t>(AnimationChannel::Path::weights)) {
            return malformed(problem, "a channel of an unknown path");
        }
        channel.path = static_cast<AnimationChannel::Path>(words[0]);
        channel.node = words[1];
        channel.sampler = words[2];
    }
    return ReplyKind::model;
}

// Every index of the tree names something that was sent, nodes come after their parents, each
// value an animation or a skin gives is finite and as wide as what it moves, and each vertex a
// mesh with morph targets draws has its deltas.
const char* treeProblem(const ImportedModel& model) {
    const long long nodeCount = static_cast<long long>(model.nodes.size());
    const long long meshCount = static_cast<long long>(model.meshes.size());
    const long long skinCount = static_cast<long long>(model.skins.size());
    for (const ModelMesh& mesh : model.meshes) {
        if (std::uint64_t{mesh.firstPart} + mesh.partCount > model.parts.size())
            return "a mesh out of range";
        if (!finiteFloats(mesh.morph.defaultWeights.data(), mesh.morph.defaultWeights.size()))
            return "a morph weight is not a finite number";
    }
    for (long long n = 0; n < nodeCount; ++n) {
        const ModelNode& node = model.nodes[static_cast<std::size_t>(n)];
        // A parent must have a smaller number than its child, so node 3 may name -1, 0, 1 or 2.
        // That rules out cycles and lets one forward pass meet each parent before its children.
        if (node.parent < -1 || node.parent >= n || node.mesh < -1 || node.mesh >= meshCount ||
            node.skin < -1 || node.skin >= skinCount) {
            return "a node out of range";
        }
        const TransformParts& parts = node.transformParts;
        if (!finiteFloats(parts.translation, 3) || !finiteFloats(parts.rotation, 4) ||
            !finiteFloats(parts.scale, 3)) {
            return "a node's transform is not a finite number";
        }
    }
    // A vertex does not say which skin it goes with, so its joints are held against the largest
    // skin. With skins of 10 and 40 joints, joint 39 passes and 40 does not. If there are weights
    // but no joints at all, the first vertex fails.
    std::size_t mostJointsOfASkin = 0;
    for (const ModelSkin& skin : model.skins) {
        for (const int joint : skin.joints) {
            if (joint < 0 || joint >= nodeCount) return "a joint out of range";
        }
        for (const Mat4& inverseBind : skin.inverseBind) {
            if (!finiteFloats(inverseBind.m, 16)) return "a joint's matrix is not a finite number";
        }
        mostJointsOfASkin = std::max(mostJointsOfASkin, skin.joints.size());
    }
    for (const ModelVertexSkin& vertex : model.skinWeights) {
        // All four slots are checked, even those of weight 0, so an unused slot still has to name
        // a joint in range.
        for (int i = 0; i < 4; ++i) {
            if (vertex.joints[i] >= mostJointsOfASkin || !std::isfinite(vertex.weights[i]))
                return "a vertex's joint out of range";
        }
    }
    for (const ModelAnimation& animation : model.animations) {
        for (const AnimationChannel& channel : animation.channels) {
            if (channel.node < 0 || channel.node >= nodeCount || channel.sampler < 0 ||
                channel.sampler >= static_cast<long long>(animation.samplers.size())) {
                return "a channel out of range";
            }
            const ModelNode& node = model.nodes[static_cast<std::size_t>(channel.node)];
            // A rotation is 4 wide, weights take one value for each morph target of the node's
            // mesh, and the other paths take 3. A node without a mesh gives 0, which no sampler
            // has.
            const std::uint32_t width =
                channel.path == AnimationChannel::Path::rotation  ? 4
                : channel.path != AnimationChannel::Path::weights ? 3
                : node.mesh < 0
                    ? 0
                    : model.meshes[static_cast<std::size_t>(node.mesh)].morph.targetCount;
            if (animation.samplers[static_cast<std::size_t>(channel.sampler)].width != width)
                return "a channel's values are not as wide as what it moves";
        }
    }
    for (const ModelMesh& mesh : model.meshes) {
        const std::uint32_t targets = mesh.morph.targetCount;
        if (targets == 0) continue;
        if (model.morphOf.empty()) return "a mesh's morph targets without their deltas";
        // These 32-bit sums do not wrap: the ranges were checked in 64 bits against lists whose
        // own counts fit in 32.
        for (std::uint32_t p = mesh.firstPart; p < mesh.firstPart + mesh.partCount; ++p) {
            const ModelPart& part = model.parts[p];
            for (std::uint32_t i = part.firstIndex; i < part.firstIndex + part.indexCount; ++i) {
                const std::uint32_t first = model.morphOf[model.indices[i]];
                // A vertex's deltas lie in a row from first, one for each target. With 12 deltas
                // and 3 targets, a first of 9 passes and 10 does not. The mark noMorph is refused
                // because a mesh with targets needs deltas for each vertex it draws.
                if (first == noMorph || std::uint64_t{first} + targets > model.morphDeltas.size())
                    return "a vertex's morph deltas out of range";
            }
        }
    }
    return nullptr;
}

// Needs the vertices to be read already, since their count is the length of the per-vertex lists.
// The order of the reads is that of writeTree.
ReplyKind readTree(Intake& in, AssimpReply& reply, std::string& problem) {
    std::uint32_t meshCount = 0, nodeCount = 0, skinCount = 0, animationCount = 0, lineCount = 0,
                  more = 0, bits = 0;
    std::uint64_t deltaCount = 0;
    if (!in.take(meshCount) || !in.take(nodeCount) || !in.take(skinCount) ||
        !in.take(animationCount) || !in.take(lineCount) || !in.take(more) || !in.take(bits) ||
        !in.take(deltaCount)) {
        return malformed(problem, endsEarly);
    }
    // Fixed limits come before the cap, so absurd counts are called malformed rather than too
    // large. A bit this reader does not know is refused too, because it would announce data that
    // nobody here reads.
    if (meshCount > importLimits::meshes || nodeCount > importLimits::nodes ||
        skinCount > mostSkins || animationCount > mostAnimations || lineCount > mostWarningLines ||
        more > mostMoreWarnings || (bits & ~(treeSkinWeights | treeMorphs)) != 0 ||
        ((bits & treeMorphs) == 0 && deltaCount != 0)) {
        return malformed(problem, "impossible counts");
    }
    ImportedModel& model = reply.read.model;
    const std::uint64_t vertexCount = model.vertices.size();
    const bool skinWeights = (bits & treeSkinWeights) != 0, morphs = (bits & treeMorphs) != 0;
    // Each item is charged both its size in memory and its fixed bytes on the wire: 12 for a
    // mesh's three words, 4 for a skin's joint count, 12 for an animation's three counts.
    // Everything is charged before the first list is resized.
    if (!in.reserve(meshCount, sizeof(ModelMesh) + 12) ||
        !in.reserve(nodeCount, sizeof(ModelNode) + nodeBytes) ||
        !in.reserve(skinCount, sizeof(ModelSkin) + 4) ||
        !in.reserve(animationCount, sizeof(ModelAnimation) + 12) ||
        (skinWeights && !in.reserve(vertexCount, sizeof(ModelVertexSkin))) ||
        (morphs && !in.reserve(vertexCount, 4)) ||
        !in.reserve(deltaCount, sizeof(ModelMorphDelta))) {
        return tooLarge(problem);
    }
    model.meshes.resize(meshCount);
    for (ModelMesh& mesh : model.meshes) {
        if (!in.take(mesh.firstPart) || !in.take(mesh.partCount) ||
            !in.take(mesh.morph.targetCount)) {
            return malformed(problem, endsEarly);
        }
        if (mesh.morph.targetCount > mostTargets) return malformed(problem, "impossible counts");
        if (!in.reserve(mesh.morph.targetCount, sizeof(float))) return tooLarge(problem);
        if (!takeFloats(in, mesh.morph.defaultWeights, mesh.morph.targetCount))
            return malformed(problem, endsEarly);
    }
    model.nodes.resize(nodeCount);
    for (ModelNode& node : model.nodes) {
        unsigned char bytes[nodeBytes];
        if (!in.bytes(bytes, sizeof bytes)) return malformed(problem, endsEarly);
        decodeNode(bytes, node);
    }
    if (skinWeights) model.skinWeights.resize(static_cast<std::size_t>(vertexCount));
    if (morphs) {
        model.morphOf.resize(static_cast<std::size_t>(vertexCount));
        model.morphDeltas.resize(static_cast<std::size_t>(deltaCount));
    }
    // A list whose bit is clear was not resized, so its size is 0 and nothing is read for it. That
    // holds only if the reply came in empty.
    if (!in.bytes(model.skinWeights.data(), model.skinWeights.size() * sizeof(ModelVertexSkin)) ||
        !in.bytes(model.morphOf.data(), model.morphOf.size() * 4) ||
        !in.bytes(model.morphDeltas.data(), model.morphDeltas.size() * sizeof(ModelMorphDelta))) {
        return malformed(problem, endsEarly);
    }
    for (const ModelMorphDelta& delta : model.morphDeltas) {
        if (!finiteFloats(delta.position, 9)) {
            return malformed(problem, "a morph delta is not a finite number");
        }
    }
    model.skins.resize(skinCount);
    for (ModelSkin& skin : model.skins) {
        std::uint32_t jointCount = 0;
        if (!in.take(jointCount)) return malformed(problem, endsEarly);
        if (jointCount > mostJoints) return malformed(problem, "impossible counts");
        // The joint count is known only now, so the joints and their matrices are charged here and
        // not with the skins above.
        if (!in.reserve(jointCount, sizeof(int) + sizeof(Mat4))) return tooLarge(problem);
        skin.joints.resize(jointCount);
        skin.inverseBind.resize(jointCount);
        for (std::uint32_t j = 0; j < jointCount; ++j) {
            std::int32_t joint = 0;
            if (!in.take(joint) || !in.bytes(skin.inverseBind[j].m, 64))
                return malformed(problem, endsEarly);
            skin.joints[j] = joint;
        }
    }
    model.animations.resize(animationCount);
    for (ModelAnimation& animation : model.animations) {
        const ReplyKind kind = readAnimation(in, animation, problem);
        if (kind != ReplyKind::model) return kind;
    }
    // Not charged to the cap: at most 64 lines of at most 300 bytes each are bounded already.
    reply.warnings.resize(lineCount);
    for (std::string& line : reply.warnings) {
        std::uint32_t length = 0;
        if (!in.take(length)) return malformed(problem, endsEarly);
        if (length > longestReason) return malformed(problem, "a warning is too long");
        line.resize(length);
        if (!in.bytes(line.data(), length)) return malformed(problem, endsEarly);
    }
    reply.moreWarnings = more;
    return ReplyKind::model;
}

// Takes the body in the order writeReplyModel puts it. On failure the reply is left half filled,
// and readReply clears it.
ReplyKind readModel(Intake& in, AssimpReply& reply, std::string& problem) {
    std::uint32_t up = 0, hasNormals = 0, extraBits = 0, partCount = 0, materialCount = 0,
                  sourceCount = 0;
    std::uint64_t vertexCount = 0, indexCount = 0;
    if (!in.take(up) || !in.take(hasNormals) || !in.take(vertexCount) || !in.take(indexCount) ||
        !in.take(partCount) || !in.take(materialCount) || !in.take(sourceCount) ||
        !in.take(extraBits)) {
        return malformed(problem, endsEarly);
    }
    if (!validUp(up)) return malformed(problem, "an unknown up axis");
    if ((extraBits & ~(extraTangents | extraSecondTexCoords | extraColours)) != 0)
        return malformed(problem, "unknown vertex extras");
    const bool withExtras = extraBits != 0;
    // Indices are 32 bits wide, and so are a part's first index and count, so larger lists could
    // not be addressed. The part count has no limit of its own here and depends on the cap.
    if (vertexCount > std::numeric_limits<std::uint32_t>::max() ||
        indexCount > std::numeric_limits<std::uint32_t>::max() ||
        materialCount > importLimits::materials) {
        return malformed(problem, "impossible counts");
    }
    if (!in.reserve(vertexCount, sizeof(ModelVertex)) ||
        (withExtras && !in.reserve(vertexCount, sizeof(ModelVertexExtra))) ||
        !in.reserve(indexCount, 4) || !in.reserve(partCount, sizeof(ModelPart)) ||
        !in.reserve(materialCount, sizeof(ModelMaterial))) {
        return tooLarge(problem);
    }
    ImportedModel& model = reply.read.model;
    reply.read.up = static_cast<UpAxis>(up);
    reply.read.hasNormals = hasNormals != 0;
    model.extraKinds = extraKindsOf(extraBits);
    model.vertices.resize(static_cast<std::size_t>(vertexCount));
    if (withExtras) model.extras.resize(static_cast<std::size_t>(vertexCount));
    model.indices.resize(static_cast<std::size_t>(indexCount));
    // Without extras that list is empty and the middle read takes nothing.
    if (!in.bytes(model.vertices.data(), model.vertices.size() * sizeof(ModelVertex)) ||
        !in.bytes(model.extras.data(), model.extras.size() * sizeof(ModelVertexExtra)) ||
        !in.bytes(model.indices.data(), model.indices.size() * 4)) {
        return malformed(problem, endsEarly);
    }
    model.parts.resize(partCount);
    for (ModelPart& part : model.parts) {
        unsigned char bytes[partBytes];
        if (!in.bytes(bytes, sizeof bytes)) return malformed(problem, endsEarly);
        if (!decodePart(bytes, part)) return malformed(problem, "a part of an unknown kind");
    }
    model.materials.resize(materialCount);
    for (ModelMaterial& material : model.materials) {
        unsigned char bytes[materialBytes];
        if (!in.bytes(bytes, sizeof bytes)) return malformed(problem, endsEarly);
        if (!decodeMaterial(bytes, material)) return malformed(problem, "an unknown alpha mode");
    }
    const ReplyKind sources = readSources(in, sourceCount, reply, problem);
    if (sources != ReplyKind::model) return sources;
    const ReplyKind tree = readTree(in, reply, problem);
    if (tree != ReplyKind::model) return tree;
    // The end mark is read before the lists are checked against each other, so a frame that lost
    // its place is reported as such and not as some odd index.
    std::uint32_t end = 0;
    if (!in.take(end)) return malformed(problem, endsEarly);
    if (end != endMark) return malformed(problem, "no end mark");
    // The order is needed: treeProblem walks parts, indices and morphOf without bounds checks and
    // relies on the two tests before it.
    if (!indicesFit(model)) return malformed(problem, "an index out of range");
    if (!partsFit(reply)) return malformed(problem, "a part out of range");
    if (const char* what = treeProblem(model)) return malformed(problem, what);
    return ReplyKind::model;
}

}  // namespace

// Stops at the first failed write and returns false; the frame is then cut short, without its end
// mark, and cannot be continued. The model is not checked here, so a bad index comes to light only
// when the parent reads it.
bool writeReplyModel(int fd, const AssimpReply& reply) {
    const ImportedModel& model = reply.read.model;
    // Extras go one a vertex or not at all.
    const std::uint32_t extraBits =
        model.extras.size() == model.vertices.size() ? extraBitsOf(model.extraKinds) : 0;
    if (!putHeading(fd, kindModel) || !put(fd, static_cast<std::uint32_t>(reply.read.up)) ||
        !put(fd, std::uint32_t{reply.read.hasNormals ? 1u : 0u}) ||
        !put(fd, std::uint64_t{model.vertices.size()}) ||
        !put(fd, std::uint64_t{model.indices.size()}) ||
        !put(fd, static_cast<std::uint32_t>(model.parts.size())) ||
        !put(fd, static_cast<std::uint32_t>(model.materials.size())) ||
        !put(fd, static_cast<std::uint32_t>(reply.sources.size())) || !put(fd, extraBits) ||
        !writeAll(fd, model.vertices.data(), model.vertices.size() * sizeof(ModelVertex)) ||
        (extraBits != 0 &&
         !writeAll(fd, model.extras.data(), model.extras.size() * sizeof(ModelVertexExtra))) ||
        !writeAll(fd, model.indices.data(), model.indices.size() * 4)) {
        return false;
    }
    for (const ModelPart& part : model.parts) {
        unsigned char bytes[partBytes];
        encodePart(part, bytes);
        if (!writeAll(fd, bytes, sizeof bytes)) return false;
    }
    for (const ModelMaterial& material : model.materials) {
        unsigned char bytes[materialBytes];
        encodeMaterial(material, bytes);
        if (!writeAll(fd, bytes, sizeof bytes)) return false;
    }
    for (const TextureSource& source : reply.sources) {
        if (!put(fd, static_cast<std::uint32_t>(source.kind)) || !put(fd, source.width) ||
            !put(fd, source.height) || !put(fd, std::uint64_t{source.bytes.size()}) ||
            !writeAll(fd, source.bytes.data(), source.bytes.size())) {
            return false;
        }
    }
    return writeTree(fd, reply) && put(fd, endMark);
}

// The reason must be a valid C string, since its length is found by looking for the terminator.
// Longer text is cut to the 300 bytes that readRefusal accepts.
bool writeReplyRefusal(int fd, const char* reason) {
    std::string_view text(reason);
    if (text.size() > longestReason) text = text.substr(0, longestReason);
    return putHeading(fd, kindRefusal) && put(fd, static_cast<std::uint32_t>(text.size())) &&
           writeAll(fd, text.data(), text.size()) && put(fd, endMark);
}

// Pass an empty reply: lists the frame does not carry are left as they are while reading. On model
// the reply is filled and problem is untouched. On refusal problem holds the child's reason, and
// on malformed or tooLarge a short message of this reader's own.
ReplyKind readReply(const ReadExactly& read, std::uint64_t byteCap, AssimpReply& reply,
                    std::string& problem) {
    Intake in(read, byteCap);
    std::uint32_t heading[3] = {};
    if (!in.take(heading)) return malformed(problem, endsEarly);
    // A different version gets the same answer as a wrong first word; there is no reading of older
    // frames.
    if (heading[0] != magic || heading[1] != version) return malformed(problem, "no heading");
    if (heading[2] == kindRefusal) return readRefusal(in, problem);
    if (heading[2] != kindModel) return malformed(problem, "an unknown kind");
    const ReplyKind kind = readModel(in, reply, problem);
    // No half-read model reaches the caller. The earlier returns need no such reset, because
    // nothing has been written to the reply by then.
    if (kind != ReplyKind::model) reply = AssimpReply{};
    return kind;
}
