// Writing and reading the child's answer.
#include "import/assimp/ReplyFrame.h"

#include <cstring>
#include <limits>
#include <string_view>

#include "import/ImportLimits.h"
#include "platform/WriteAll.h"

namespace {

constexpr std::uint32_t magic = 0x4d585654;    // "TVXM"
constexpr std::uint32_t endMark = 0x45585654;  // "TVXE"
constexpr std::uint32_t version = 4;
constexpr std::uint32_t kindModel = 0;
constexpr std::uint32_t kindRefusal = 1;

// A reason is one short line; the parent's own storage for it holds about this much.
constexpr std::uint32_t longestReason = 300;
// A file name inside a model; longer than any path the system opens.
constexpr std::uint64_t longestName = 4096;

constexpr std::size_t partBytes = 16;
constexpr std::size_t materialBytes = 48;
static_assert(sizeof(ModelVertex) == 32);
static_assert(sizeof(ModelVertexExtra) == 32);

template <typename T>
bool put(int fd, T value) {
    return writeAll(fd, &value, sizeof value);
}

bool putHeading(int fd, std::uint32_t kind) {
    return put(fd, magic) && put(fd, version) && put(fd, kind);
}

void encodePart(const ModelPart& part, unsigned char (&bytes)[partBytes]) {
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
    if (kind > static_cast<std::uint32_t>(PrimitiveKind::points)) return false;
    part.primitive = static_cast<PrimitiveKind>(kind);
    return true;
}

// What the child reads of a material: its colour, its picture (a source), its sidedness, how
// its alpha is drawn, its emission, and how metallic and rough it is.
void encodeMaterial(const ModelMaterial& material, unsigned char (&bytes)[materialBytes]) {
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
    if (alphaMode > static_cast<std::uint32_t>(AlphaMode::blend)) return false;
    material.alphaMode = static_cast<AlphaMode>(alphaMode);
    return true;
}

// Which of a vertex's extras the reply carries, a bit each.
constexpr std::uint32_t extraTangents = 1, extraSecondTexCoords = 2, extraColours = 4;

std::uint32_t extraBitsOf(const VertexExtraKinds& kinds) {
    return (kinds.tangents ? extraTangents : 0) |
           (kinds.secondTexCoords ? extraSecondTexCoords : 0) | (kinds.colours ? extraColours : 0);
}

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
    Intake(const ReadExactly& read, std::uint64_t cap) : read(read), left(cap) {}

    template <typename T>
    bool take(T& value) {
        return bytes(&value, sizeof value);
    }
    bool bytes(void* destination, std::size_t count) {
        return count == 0 || read(destination, count);
    }
    // Whether count items of size bytes still fit under the cap; they are charged to it.
    bool reserve(std::uint64_t count, std::uint64_t size) {
        if (size != 0 && count > left / size) return false;
        left -= count * size;
        return true;
    }

private:
    const ReadExactly& read;
    std::uint64_t left;
};

ReplyKind malformed(std::string& problem, const char* what) {
    problem = what;
    return ReplyKind::malformed;
}

constexpr const char* endsEarly = "it ends early";

ReplyKind tooLarge(std::string& problem) {
    problem = "over the cap";
    return ReplyKind::tooLarge;
}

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

bool validUp(std::uint32_t up) {
    return up <= static_cast<std::uint32_t>(UpAxis::minusZ);
}

ReplyKind readSources(Intake& in, std::uint32_t count, AssimpReply& reply, std::string& problem) {
    // Each source costs at least its own heading.
    if (!in.reserve(count, sizeof(TextureSource) + 20)) return tooLarge(problem);
    reply.sources.resize(count);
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
        if (std::uint64_t{part.firstIndex} + part.indexCount > indexCount) return false;
        if (part.indexCount % cornersOf(part.primitive) != 0) return false;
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

bool indicesFit(const ImportedModel& model) {
    const std::size_t vertexCount = model.vertices.size();
    for (const std::uint32_t index : model.indices) {
        if (index >= vertexCount) return false;
    }
    return true;
}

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
    std::uint32_t end = 0;
    if (!in.take(end)) return malformed(problem, endsEarly);
    if (end != endMark) return malformed(problem, "no end mark");
    if (!indicesFit(model)) return malformed(problem, "an index out of range");
    if (!partsFit(reply)) return malformed(problem, "a part out of range");
    return ReplyKind::model;
}

}  // namespace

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
    return put(fd, endMark);
}

bool writeReplyRefusal(int fd, const char* reason) {
    std::string_view text(reason);
    if (text.size() > longestReason) text = text.substr(0, longestReason);
    return putHeading(fd, kindRefusal) && put(fd, static_cast<std::uint32_t>(text.size())) &&
           writeAll(fd, text.data(), text.size()) && put(fd, endMark);
}

ReplyKind readReply(const ReadExactly& read, std::uint64_t byteCap, AssimpReply& reply,
                    std::string& problem) {
    Intake in(read, byteCap);
    std::uint32_t heading[3] = {};
    if (!in.take(heading)) return malformed(problem, endsEarly);
    if (heading[0] != magic || heading[1] != version) return malformed(problem, "no heading");
    if (heading[2] == kindRefusal) return readRefusal(in, problem);
    if (heading[2] != kindModel) return malformed(problem, "an unknown kind");
    const ReplyKind kind = readModel(in, reply, problem);
    if (kind != ReplyKind::model) reply = AssimpReply{};
    return kind;
}
