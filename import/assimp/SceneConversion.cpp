// Assimp's scene flattened into one indexed model in the program's frame, a part per material
// (and per whether its vertices carry texture coordinates), each part with its material; or,
// for a scene where something moves, its tree of nodes kept, each mesh in its own space.
//
// Assimp hands every format over in one convention: right-handed, front faces counter-
// clockwise, v counted up from the picture's bottom. The program draws in a left-handed
// frame, front faces clockwise, with v counted down from the picture's top. Mirroring z
// turns the one frame into the other; reversing each triangle's corners keeps its front
// side at the front, and v becomes 1 - v.
#include "import/assimp/SceneConversion.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "import/ImportLimits.h"
#include "import/assimp/AssimpTexts.h"
#include "import/assimp/ConfinedIoSystem.h"
#include "import/assimp/MotionConversion.h"
#include "import/assimp/PlyCompleteness.h"

namespace {

// Polygons become triangles; vertices that are equal in every attribute are stored once.
// Normals a mesh lacks are left to the import's finishing steps, which make them with a
// crease angle. Points and lines stay what they are, and are drawn as such.
constexpr unsigned importSteps =
    aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_ValidateDataStructure;

constexpr std::uint64_t vertexLimit = std::numeric_limits<std::uint32_t>::max();

// Where a node puts its meshes: positions by its whole transform, normals by the inverse
// transpose of its linear part, which keeps them perpendicular to the surface under a
// scale that is not the same on every axis.
struct Placement {
    aiMatrix4x4 transform;
    aiMatrix3x3 normalTransform;
    bool mirrors;  // the transform turns the winding of every triangle round
};

Placement placementOf(const aiMatrix4x4& transform) {
    const aiMatrix3x3 linear(transform);
    aiMatrix3x3 normalTransform = linear;
    normalTransform.Inverse().Transpose();
    return {transform, normalTransform, linear.Determinant() < 0};
}

// Calls visit(mesh, meshIndex, placement) for every mesh of every node, with the node's
// transform composed with all its parents'. Depth is bounded: ValidateDataStructure keeps
// the graph a tree, and a hostile file's depth must not exhaust the stack.
template <typename Visit>
bool forEachPlacedMesh(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent,
                       int depth, const Visit& visit) {
    if (depth > 1000) return false;
    const aiMatrix4x4 transform = parent * node.mTransformation;
    const Placement placement = placementOf(transform);
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        if (node.mMeshes[i] >= scene.mNumMeshes) return false;
        if (!visit(*scene.mMeshes[node.mMeshes[i]], placement)) return false;
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i) {
        if (!forEachPlacedMesh(scene, *node.mChildren[i], transform, depth + 1, visit)) {
            return false;
        }
    }
    return true;
}

aiVector3D unitOrZero(const aiVector3D& v) {
    const float length = v.Length();
    return std::isfinite(length) && length > 0 ? v / length : aiVector3D();
}

bool finite(const ModelVertex& v) {
    for (const float value : {v.x, v.y, v.z, v.tu, v.tv, v.nx, v.ny, v.nz}) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}

// One material per material and per whether its vertices carry texture coordinates: a part
// without them draws in its colour alone.
using MaterialKey = std::pair<unsigned, bool>;
// One part per such material and per kind of primitive.
using PartKey = std::pair<MaterialKey, PrimitiveKind>;

PrimitiveKind kindOfFace(unsigned corners) {
    return corners == 1   ? PrimitiveKind::points
           : corners == 2 ? PrimitiveKind::lines
                          : PrimitiveKind::triangles;
}

class ModelBuilder {
public:
    ModelBuilder(const aiScene& scene, AssimpReply& reply) : scene(scene), reply(reply) {}

    // Appends the mesh's triangles, lines and points; false (saying why) where it cannot be
    // converted.
    bool add(const aiMesh& mesh, const Placement& placement) {
        std::uint64_t base = 0;
        return addVertices(mesh, placement, base) && addFaces(mesh, placement, base, parts);
    }

    // Appends the mesh in its own space as a mesh of its own, its parts one a kind of primitive;
    // false (saying why) where it cannot be converted.
    bool addOwnMesh(const aiMesh& mesh, std::uint32_t& firstVertex) {
        static const Placement ownSpace = placementOf(aiMatrix4x4());
        std::uint64_t base = 0;
        PartList own;
        if (!addVertices(mesh, ownSpace, base) || !addFaces(mesh, ownSpace, base, own)) {
            return false;
        }
        firstVertex = static_cast<std::uint32_t>(base);
        ImportedModel& model = reply.read.model;
        ModelMesh made;
        made.firstPart = static_cast<std::uint32_t>(model.parts.size());
        flush(own);
        made.partCount = static_cast<std::uint32_t>(model.parts.size()) - made.firstPart;
        model.meshes.push_back(made);
        return true;
    }

    // The parts laid end to end in the index array, in the order they were first met.
    bool finish() {
        flush(parts);
        ImportedModel& model = reply.read.model;
        if (model.indices.empty()) {
            reason = assimpText::noTriangles;
            return false;
        }
        if (model.indices.size() > vertexLimit) {
            failure(assimpText::tooManyVertices, static_cast<unsigned>(vertexLimit));
            return false;
        }
        return true;
    }

    std::string reason;

private:
    using PartList = std::vector<std::pair<PartKey, std::vector<std::uint32_t>>>;

    // The mesh's vertices placed, from base on.
    bool addVertices(const aiMesh& mesh, const Placement& placement, std::uint64_t& base) {
        bool triangles = false;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const unsigned corners = mesh.mFaces[f].mNumIndices;
            if (corners == 0 || corners > 3) {
                failure(assimpText::unconvertibleFace, corners);
                return false;
            }
            triangles = triangles || corners == 3;
        }
        base = reply.read.model.vertices.size();
        if (base + mesh.mNumVertices > vertexLimit) {
            failure(assimpText::tooManyVertices, static_cast<unsigned>(vertexLimit));
            return false;
        }
        // Lines and points have no faces to make normals from: without the file's they are
        // drawn in their colour alone.
        if (mesh.mNormals == nullptr && triangles) reply.read.hasNormals = false;
        const bool textured = mesh.HasTextureCoords(0);
        // Tangents belong to the normals they were made with: without those they are made
        // again after the normals.
        const bool tangents =
            mesh.mNormals != nullptr && mesh.mTangents != nullptr && mesh.mBitangents != nullptr;
        const bool secondSet = mesh.HasTextureCoords(1);
        const bool colours = mesh.HasVertexColors(0);
        ImportedModel& model = reply.read.model;
        const bool withExtras = tangents || secondSet || colours || !model.extras.empty();
        if (withExtras && model.extras.empty()) model.extras.assign(base, plainVertexExtra);
        model.extraKinds.tangents |= tangents;
        model.extraKinds.secondTexCoords |= secondSet;
        model.extraKinds.colours |= colours;
        for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
            ModelVertex vertex = programVertex(mesh, placement, i, textured);
            if (!finite(vertex)) {
                reason = assimpText::notFinite;
                return false;
            }
            model.vertices.push_back(vertex);
            if (withExtras) model.extras.push_back(programExtra(mesh, placement, i, tangents));
        }
        return true;
    }

    // The mesh's faces as indices from base, into the parts of into by material and kind.
    bool addFaces(const aiMesh& mesh, const Placement& placement, std::uint64_t base,
                  PartList& into) {
        // The program's front faces run the other way round from Assimp's, so the corners
        // are taken in reverse; a placement that mirrors has reversed them already.
        static constexpr unsigned reversed[3] = {0, 2, 1};
        static constexpr unsigned kept[3] = {0, 1, 2};
        const unsigned* order = placement.mirrors ? kept : reversed;
        const MaterialKey material{mesh.mMaterialIndex, mesh.HasTextureCoords(0)};
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            const PrimitiveKind kind = kindOfFace(face.mNumIndices);
            std::vector<std::uint32_t>& indices = partIndices(into, PartKey{material, kind});
            for (unsigned i = 0; i < face.mNumIndices; ++i) {
                const unsigned index =
                    face.mIndices[kind == PrimitiveKind::triangles ? order[i] : i];
                if (index >= mesh.mNumVertices) {
                    reason = "an index out of range";
                    return false;
                }
                indices.push_back(static_cast<std::uint32_t>(base + index));
            }
        }
        return true;
    }

    // The list's parts laid end to end after the model's own, each with its material.
    void flush(PartList& list) {
        ImportedModel& model = reply.read.model;
        for (auto& [key, indices] : list) {
            if (indices.empty()) continue;
            ModelPart part;
            part.material = materialOf(key.first);
            part.primitive = key.second;
            part.firstIndex = static_cast<std::uint32_t>(model.indices.size());
            part.indexCount = static_cast<std::uint32_t>(indices.size());
            model.indices.insert(model.indices.end(), indices.begin(), indices.end());
            model.parts.push_back(part);
        }
        list.clear();
    }

    template <typename... Values>
    void failure(const char* format, Values... values) {
        char line[200];
        std::snprintf(line, sizeof line, format, values...);
        reason = line;
    }

    static ModelVertex programVertex(const aiMesh& mesh, const Placement& placement, unsigned index,
                                     bool textured) {
        const aiVector3D position = placement.transform * mesh.mVertices[index];
        ModelVertex vertex{position.x, position.y, -position.z, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        if (mesh.mNormals != nullptr) {
            const aiVector3D normal = unitOrZero(placement.normalTransform * mesh.mNormals[index]);
            vertex.nx = normal.x;
            vertex.ny = normal.y;
            vertex.nz = -normal.z;
        }
        if (textured) {
            vertex.tu = mesh.mTextureCoords[0][index].x;
            vertex.tv = 1.0f - mesh.mTextureCoords[0][index].y;
        }
        return vertex;
    }

    // A vertex colour channel as the model keeps it, held to [0, 1].
    static std::uint16_t colourChannel(float value) {
        value = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
        return static_cast<std::uint16_t>(value * 65535.0f + 0.5f);
    }

    // What else the vertex carries: its tangent placed as its position is (by the transform's
    // linear part) and mirrored in z, the sign of its bitangent from the placed frame and
    // turned by the mirror; the second set turned over as the first is; the first colours.
    static ModelVertexExtra programExtra(const aiMesh& mesh, const Placement& placement,
                                         unsigned index, bool tangents) {
        ModelVertexExtra extra = plainVertexExtra;
        if (tangents) {
            const aiMatrix3x3 linear(placement.transform);
            const aiVector3D tangent = unitOrZero(linear * mesh.mTangents[index]);
            const aiVector3D bitangent = linear * mesh.mBitangents[index];
            const aiVector3D normal = placement.normalTransform * mesh.mNormals[index];
            const float side = (normal ^ tangent) * bitangent;
            // A tangent of no length or no number is left to be made (w 0).
            if (tangent.SquareLength() > 0 && std::isfinite(side)) {
                extra.tangent[0] = tangent.x;
                extra.tangent[1] = tangent.y;
                extra.tangent[2] = -tangent.z;
                extra.tangent[3] = side < 0 ? 1.0f : -1.0f;
            }
        }
        if (mesh.HasTextureCoords(1)) {
            extra.tu1 = mesh.mTextureCoords[1][index].x;
            extra.tv1 = 1.0f - mesh.mTextureCoords[1][index].y;
            if (!std::isfinite(extra.tu1) || !std::isfinite(extra.tv1)) extra.tu1 = extra.tv1 = 0;
        }
        if (mesh.HasVertexColors(0)) {
            const aiColor4D& colour = mesh.mColors[0][index];
            const float channels[4] = {colour.r, colour.g, colour.b, colour.a};
            for (int c = 0; c < 4; ++c) extra.colour[c] = colourChannel(channels[c]);
        }
        return extra;
    }

    static std::vector<std::uint32_t>& partIndices(PartList& list, const PartKey& key) {
        for (auto& [known, indices] : list) {
            if (known == key) return indices;
        }
        list.emplace_back(key, std::vector<std::uint32_t>{});
        return list.back().second;
    }

    // The model material of a part key, made the first time a part is drawn with it; -1 (the
    // default material) for a mesh naming a material the scene lacks.
    int materialOf(const MaterialKey& key) {
        if (key.first >= scene.mNumMaterials) return -1;
        for (const auto& [known, index] : materials) {
            if (known == key) return index;
        }
        const aiMaterial& material = *scene.mMaterials[key.first];
        ModelMaterial made;
        aiColor4D colour(1.0f, 1.0f, 1.0f, 1.0f);
        if (material.Get(AI_MATKEY_BASE_COLOR, colour) == aiReturn_SUCCESS ||
            material.Get(AI_MATKEY_COLOR_DIFFUSE, colour) == aiReturn_SUCCESS) {
            const float values[4] = {colour.r, colour.g, colour.b, colour.a};
            for (int i = 0; i < 4; ++i) {
                made.baseColor[i] =
                    std::isfinite(values[i]) ? std::clamp(values[i], 0.0f, 1.0f) : 1.0f;
            }
        }
        float opacity = 1.0f;
        if (material.Get(AI_MATKEY_OPACITY, opacity) == aiReturn_SUCCESS &&
            std::isfinite(opacity)) {
            made.baseColor[3] *= std::clamp(opacity, 0.0f, 1.0f);
        }
        if (made.baseColor[3] < 1.0f) made.alphaMode = AlphaMode::blend;
        aiColor3D emissive(0.0f, 0.0f, 0.0f);
        float intensity = 1.0f;
        if (material.Get(AI_MATKEY_EMISSIVE_INTENSITY, intensity) != aiReturn_SUCCESS ||
            !std::isfinite(intensity) || intensity < 0)
            intensity = 1.0f;
        if (material.Get(AI_MATKEY_COLOR_EMISSIVE, emissive) == aiReturn_SUCCESS) {
            const float values[3] = {emissive.r, emissive.g, emissive.b};
            for (int i = 0; i < 3; ++i) {
                const float value = values[i] * intensity;
                made.emissive[i] = std::isfinite(value) && value > 0 ? value : 0.0f;
            }
        }
        float metallic = 0.0f, roughness = 1.0f, shininess = 0.0f;
        if (material.Get(AI_MATKEY_METALLIC_FACTOR, metallic) == aiReturn_SUCCESS &&
            std::isfinite(metallic)) {
            made.metallic = std::clamp(metallic, 0.0f, 1.0f);
        }
        if (material.Get(AI_MATKEY_ROUGHNESS_FACTOR, roughness) == aiReturn_SUCCESS &&
            std::isfinite(roughness)) {
            made.roughness = std::clamp(roughness, 0.0f, 1.0f);
        } else if (material.Get(AI_MATKEY_SHININESS, shininess) == aiReturn_SUCCESS &&
                   std::isfinite(shininess) && shininess > 0) {
            // A shininess (a Phong exponent) as the roughness that shines about as much.
            made.roughness = std::sqrt(2.0f / (shininess + 2.0f));
        }
        int twoSided = 0;
        if (material.Get(AI_MATKEY_TWOSIDED, twoSided) == aiReturn_SUCCESS) {
            made.doubleSided = twoSided != 0;
        }
        if (key.second) made.baseColorTexture.image = textureOf(material);
        std::vector<ModelMaterial>& modelMaterials = reply.read.model.materials;
        const int index = static_cast<int>(modelMaterials.size());
        modelMaterials.push_back(made);
        materials.emplace_back(key, index);
        return index;
    }

    // The source index of the material's diffuse (or base colour) texture; -1 for none.
    int textureOf(const aiMaterial& material) {
        aiString name;
        if (material.GetTexture(aiTextureType_DIFFUSE, 0, &name) != aiReturn_SUCCESS &&
            material.GetTexture(aiTextureType_BASE_COLOR, 0, &name) != aiReturn_SUCCESS) {
            return -1;
        }
        const std::string key(name.C_Str());
        if (key.empty()) return -1;
        const auto known = sourceByName.find(key);
        if (known != sourceByName.end()) return known->second;

        TextureSource source;
        const aiTexture* embedded = scene.GetEmbeddedTexture(name.C_Str());
        if (embedded != nullptr && embedded->pcData != nullptr) {
            source = embeddedSource(*embedded);
        } else if (key[0] == '*') {
            return -1;  // names an embedded texture the file does not hold
        } else {
            source.kind = TextureSource::Kind::file;
            source.bytes = key;
        }
        const int index = static_cast<int>(reply.sources.size());
        reply.sources.push_back(std::move(source));
        sourceByName.emplace(key, index);
        return index;
    }

    static TextureSource embeddedSource(const aiTexture& texture) {
        TextureSource source;
        if (texture.mHeight == 0) {
            // A whole picture file, mWidth bytes long.
            source.kind = TextureSource::Kind::encoded;
            source.bytes.assign(reinterpret_cast<const char*>(texture.pcData), texture.mWidth);
            return source;
        }
        source.kind = TextureSource::Kind::pixels;
        source.width = texture.mWidth;
        source.height = texture.mHeight;
        const std::size_t count = std::size_t{texture.mWidth} * texture.mHeight;
        source.bytes.resize(count * 4);
        for (std::size_t i = 0; i < count; ++i) {
            const aiTexel& texel = texture.pcData[i];
            source.bytes[4 * i] = static_cast<char>(texel.r);
            source.bytes[4 * i + 1] = static_cast<char>(texel.g);
            source.bytes[4 * i + 2] = static_cast<char>(texel.b);
            source.bytes[4 * i + 3] = static_cast<char>(texel.a);
        }
        return source;
    }

    const aiScene& scene;
    AssimpReply& reply;
    PartList parts;
    // The model material made for each part key.
    std::vector<std::pair<MaterialKey, int>> materials;
    std::map<std::string, int> sourceByName;
};

// Whether anything in the scene moves: such a scene keeps its tree of nodes, each mesh in its
// own space, for the animations to move and the skins to bend.
bool moves(const aiScene& scene) {
    if (scene.mNumAnimations > 0) return true;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        if (scene.mMeshes[m]->HasBones() || scene.mMeshes[m]->mNumAnimMeshes > 0) return true;
    }
    return false;
}

// The node and those under it, parents first, each mesh stored once, where a node first draws
// it. A node's first mesh is its own; each further one is drawn by a node made under it at the
// identity, so that every node draws one mesh with one skin. Depth is bounded as the placed
// walk's is.
bool addTree(const aiScene& scene, const aiNode& node, int parent, int depth, ModelBuilder& builder,
             SceneTreeMap& tree, ImportedModel& model) {
    if (depth > 1000) return false;
    if (model.nodes.size() + node.mNumMeshes >= importLimits::nodes) {
        char line[100];
        std::snprintf(line, sizeof line, "more than %llu nodes",
                      static_cast<unsigned long long>(importLimits::nodes));
        builder.reason = line;
        return false;
    }
    const int index = static_cast<int>(model.nodes.size());
    ModelNode made;
    made.local = programMatrix(node.mTransformation);
    made.parent = parent;
    made.hasTransformParts = programTransformParts(node.mTransformation, made.transformParts);
    model.nodes.push_back(made);
    tree.ownerOf.push_back(index);
    tree.nodeByName.emplace(node.mName.C_Str(), index);
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        const unsigned m = node.mMeshes[i];
        if (m >= scene.mNumMeshes) return false;
        if (tree.meshOf[m] < 0) {
            if (!builder.addOwnMesh(*scene.mMeshes[m], tree.firstVertexOf[m])) return false;
            tree.meshOf[m] = static_cast<int>(model.meshes.size()) - 1;
        }
        int drawing = index;
        if (i > 0) {
            ModelNode further;
            further.parent = index;
            further.hasTransformParts = true;
            drawing = static_cast<int>(model.nodes.size());
            model.nodes.push_back(further);
            tree.ownerOf.push_back(index);
        }
        model.nodes[static_cast<std::size_t>(drawing)].mesh = tree.meshOf[m];
        tree.drawnMeshes.emplace_back(drawing, m);
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i) {
        if (!addTree(scene, *node.mChildren[i], index, depth + 1, builder, tree, model)) {
            return false;
        }
    }
    return true;
}

// FBX says which of its axes is up in its global settings, which Assimp keeps as metadata.
UpAxis upOf(const aiScene& scene) {
    if (scene.mMetaData == nullptr) return UpAxis::plusY;
    int axis = 1, sign = 1;
    if (!scene.mMetaData->Get("UpAxis", axis)) return UpAxis::plusY;
    scene.mMetaData->Get("UpAxisSign", sign);
    constexpr UpAxis positive[3] = {UpAxis::plusX, UpAxis::plusY, UpAxis::plusZ};
    constexpr UpAxis negative[3] = {UpAxis::minusX, UpAxis::minusY, UpAxis::minusZ};
    if (axis < 0 || axis > 2) return UpAxis::plusY;
    return sign < 0 ? negative[axis] : positive[axis];
}

// Assimp's messages sometimes end in a line break; ours is one line.
std::string oneLine(std::string message) {
    std::replace(message.begin(), message.end(), '\n', ' ');
    std::replace(message.begin(), message.end(), '\r', ' ');
    while (!message.empty() && message.back() == ' ') message.pop_back();
    return message.empty() ? assimpText::unreadable : message;
}

std::string folderOf(const std::string& resolved) {
    const std::size_t slash = resolved.rfind('/');
    return slash == 0 ? std::string("/") : resolved.substr(0, slash);
}

// The checks a format needs before Assimp reads it, on the file's bytes mapped, not copied.
bool passesPreChecks(const char* path, std::string& reason) {
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        reason = fd < 0 ? std::strerror(errno) : "not a regular file";
        if (fd >= 0) ::close(fd);
        return false;
    }
    const std::size_t size = static_cast<std::size_t>(status.st_size);
    void* mapped = size > 0 ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (mapped == MAP_FAILED) return true;  // Assimp says what it makes of an empty file
    const std::string_view bytes(static_cast<const char*>(mapped), size);
    const bool passed = !looksLikePly(bytes) || plyIsComplete(bytes, reason);
    ::munmap(mapped, size);
    return passed;
}

}  // namespace

bool readScene(const char* path, AssimpReply& reply, std::string& reason) {
    // Assimp names the files a model refers to from the model's own path: resolved, they
    // are checked against its real folder.
    char resolved[PATH_MAX];
    if (::realpath(path, resolved) == nullptr) {
        reason = std::strerror(errno);
        return false;
    }
    if (!passesPreChecks(resolved, reason)) return false;
    Assimp::Importer importer;
    importer.SetIOHandler(new ConfinedIoSystem(folderOf(resolved)));
    const aiScene* scene = importer.ReadFile(resolved, importSteps);
    if (scene == nullptr || scene->mRootNode == nullptr) {
        reason = oneLine(importer.GetErrorString());
        return false;
    }
    reply = AssimpReply{};
    reply.read.up = upOf(*scene);
    ModelBuilder builder(*scene, reply);
    if (moves(*scene)) {
        SceneTreeMap tree;
        tree.meshOf.assign(scene->mNumMeshes, -1);
        tree.firstVertexOf.assign(scene->mNumMeshes, 0);
        if (!addTree(*scene, *scene->mRootNode, -1, 0, builder, tree, reply.read.model) ||
            !builder.finish()) {
            reason = builder.reason.empty() ? "the scene's nodes are malformed" : builder.reason;
            return false;
        }
        convertSkins(*scene, tree, reply);
        convertMorphTargets(*scene, tree, reply);
        convertAnimations(*scene, tree, reply);
        return true;
    }
    const bool placed = forEachPlacedMesh(*scene, *scene->mRootNode, aiMatrix4x4(), 0,
                                          [&](const aiMesh& mesh, const Placement& placement) {
                                              return builder.add(mesh, placement);
                                          });
    if (!placed || !builder.finish()) {
        reason = builder.reason.empty() ? "the scene's nodes are malformed" : builder.reason;
        return false;
    }
    return true;
}
