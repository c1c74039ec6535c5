// One model as the program draws it, whatever file it came from: the program's own mesh
// text, a TGA picture and every imported format fill this one type.
//
// Vertices are in the program's own convention: left-handed (x right, y up, z away from the
// viewer), a triangle's front is the side from which its corners run clockwise. A vertex
// shared by several triangles is stored once. Texture coordinates count v from the top
// row of the picture, as the files do, unless vFromBottom says the reader turned them
// over (the mesh text, whose picture is a bottom-up TGA): a picture is uploaded as it lies
// and turned over only where its row order and the model's v disagree.
//
// The scene is a tree of nodes, each with a transform local to its parent and the mesh it
// draws; a mesh is a run of parts, a part a run of indices drawn with one material. A mesh's
// vertices are in its own space, in the program's convention; the transforms are too (row
// vectors on the left, see math/Mat4.h). A file's right-handed frame becomes the program's by
// mirroring z (S = diag(1, 1, -1)): once on a mesh's vertices and normals, and on both sides of
// each local transform (S L S, then transposed for row vectors).
//
// Winding: a mesh's triangles have their fronts clockwise as drawn by a node whose world
// transform keeps handedness. Under a world transform that mirrors (its 3 x 3 part has a
// negative determinant: mirrors() in import/ModelTree.h) the same triangles run anticlockwise
// from their fronts, so the renderer turns its front face round for that node. A mesh drawn
// by two nodes is stored once, whichever way they turn it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "import/ImportWarnings.h"
#include "import/ModelMotion.h"
#include "import/ModelVertex.h"
#include "math/Mat4.h"

// An allocator whose resize leaves new elements default-initialised: a buffer about to be
// filled from a file or a decoder is not zero-filled first. Its storage is asked for as
// storage that may be refused (nothrow), and a refusal is thrown as std::bad_alloc for the
// reader to turn into its reason.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <typename U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) {
        if (count > std::size_t(-1) / sizeof(T)) throw std::bad_alloc();
        void* storage = ::operator new(count * sizeof(T), std::nothrow);
        if (storage == nullptr) throw std::bad_alloc();
        return static_cast<T*>(storage);
    }
    void deallocate(T* storage, std::size_t) noexcept { ::operator delete(storage); }
    template <typename U>
    void construct(U* place) noexcept {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(static_cast<Args&&>(args)...);
    }
};

using VertexList = std::vector<ModelVertex, UninitializedAllocator<ModelVertex>>;
using IndexList = std::vector<std::uint32_t, UninitializedAllocator<std::uint32_t>>;
using PixelBytes = std::vector<unsigned char, UninitializedAllocator<unsigned char>>;

// A decoded picture, 8 bits a channel, four channels a pixel, rows packed.
struct ModelImage {
    enum class Channels { rgba, bgra };

    int width = 0;
    int height = 0;
    Channels channels = Channels::rgba;
    // The rows as the reader left them: top row first (every decoder), or bottom row first
    // (the TGA reader, as GL counts rows).
    bool bottomRowFirst = false;
    PixelBytes pixels;  // width * height * 4 bytes
};

// How a texture is sampled where the coordinates leave [0, 1], and between texels.
struct ModelSampler {
    enum class Wrap { repeat, clampToEdge, mirroredRepeat };
    Wrap wrapS = Wrap::repeat;
    Wrap wrapT = Wrap::repeat;
    // Nearest texel instead of linear filtering where the picture is magnified.
    bool nearestMagnify = false;
    // Where it is minified: GL's six filters, as glTF names them.
    enum class Minify {
        nearest,
        linear,
        nearestMipmapNearest,
        linearMipmapNearest,
        nearestMipmapLinear,
        linearMipmapLinear
    };
    Minify minify = Minify::linearMipmapLinear;

    bool operator==(const ModelSampler&) const = default;
};

// One picture as a material uses it.
struct ModelTextureRef {
    int image = -1;  // into ImportedModel::images; -1 for none
    // Which set of texture coordinates: 0 for the vertices' own (tu, tv), 1 for the second
    // set in ImportedModel::extras (tu1, tv1).
    int texCoord = 0;
    // The coordinates' transform before the picture is sampled (glTF's KHR_texture_transform),
    // a 2 x 3 matrix by rows: u' = t[0] u + t[1] v + t[2], v' = t[3] u + t[4] v + t[5], in the
    // coordinates as the file has them (v from the picture's top row).
    float transform[6] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    ModelSampler sampler;
};

enum class AlphaMode { opaque, mask, blend };

// What a part is made of, in the glTF metallic-roughness terms every format is read into.
// Colours and factors are linear; a reader sets what its format says and leaves the rest.
struct ModelMaterial {
    float baseColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The part's base colour is this picture times baseColor. A part whose vertices carry
    // no texture coordinates has no pictures at all: it shows its factors alone.
    ModelTextureRef baseColorTexture;
    float metallic = 0.0f;
    float roughness = 1.0f;
    ModelTextureRef metallicRoughnessTexture;
    ModelTextureRef normalTexture;
    float normalScale = 1.0f;
    ModelTextureRef occlusionTexture;
    float occlusionStrength = 1.0f;
    ModelTextureRef emissiveTexture;
    // Linear, and above 1 where the file gives a strength (KHR_materials_emissive_strength is
    // folded in by the reader).
    float emissive[3] = {0.0f, 0.0f, 0.0f};
    // Shown as its base colour alone, without light (KHR_materials_unlit).
    bool unlit = false;
    AlphaMode alphaMode = AlphaMode::opaque;
    float alphaCutoff = 0.5f;
    // Drawn from both sides (glTF doubleSided); otherwise back faces are culled.
    bool doubleSided = false;
};

// What some models' vertices carry beyond ModelVertex, in a list of its own beside the
// vertices (one for each, in the same order) and only for a model that has any of it, so that
// a model without (the mesh text among them) pays nothing. Which members hold values is
// said by ImportedModel::extraKinds; the others are left as they are.
struct ModelVertexExtra {
    // Unit, in the mesh's space and the program's convention like the normal; w is +1 or -1,
    // the bitangent being w * cross(normal, tangent) (glTF's TANGENT).
    float tangent[4];
    // The second set of texture coordinates (glTF's TEXCOORD_1), v from the picture's top.
    float tu1, tv1;
    // Linear RGBA, 0 to 65535 (glTF's COLOR_0; OBJ's, PLY's and Assimp's vertex colours),
    // multiplied into the base colour.
    std::uint16_t colour[4];
};
static_assert(sizeof(ModelVertexExtra) == 32, "ModelVertexExtra must be packed");
using VertexExtraList = std::vector<ModelVertexExtra, UninitializedAllocator<ModelVertexExtra>>;

// What a reader gives a vertex whose file says nothing of its extras, in a model whose other
// vertices have some: no second set, white, and a tangent of w 0, which means "none yet". The
// finishing steps make a tangent for every vertex left so (import/TangentFrame.h); a finished
// model's tangents all have w +1 or -1.
inline constexpr ModelVertexExtra plainVertexExtra = {
    {1.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, {65535, 65535, 65535, 65535}};

// Which of ModelVertexExtra's members a model's extras hold.
struct VertexExtraKinds {
    bool tangents = false;
    bool secondTexCoords = false;
    bool colours = false;
    bool any() const { return tangents || secondTexCoords || colours; }
    bool operator==(const VertexExtraKinds&) const = default;
};

// What a part's indices draw. Strips and loops are written out as separate lines by the
// reader, so that every part is a plain list the finishing steps and the renderer can walk.
enum class PrimitiveKind : std::uint32_t { triangles, lines, points };

// How many indices one of a kind's elements takes: three a triangle, two a line, one a point.
inline constexpr std::uint32_t cornersOf(PrimitiveKind kind) {
    return kind == PrimitiveKind::triangles ? 3 : kind == PrimitiveKind::lines ? 2 : 1;
}

// A run of triangles, lines or points drawn with one material.
struct ModelPart {
    std::uint32_t firstIndex = 0;  // into ImportedModel::indices
    std::uint32_t indexCount = 0;  // three a triangle, two a line, one a point
    // Into ImportedModel::materials; -1 for the default one, drawn as ModelMaterial{} is
    // (white, opaque, no picture).
    int material = -1;
    PrimitiveKind primitive = PrimitiveKind::triangles;
};

using VertexSkinList = std::vector<ModelVertexSkin, UninitializedAllocator<ModelVertexSkin>>;
using MorphDeltaList = std::vector<ModelMorphDelta, UninitializedAllocator<ModelMorphDelta>>;
// Each vertex's first delta in ImportedModel::morphDeltas, its mesh's targetCount of them in
// target order; noMorph for a vertex of a mesh without targets. A vertex copied by a
// finishing step keeps its source's deltas (the two share them).
inline constexpr std::uint32_t noMorph = 0xffffffffu;
using VertexMorphList = std::vector<std::uint32_t, UninitializedAllocator<std::uint32_t>>;

// A run of parts that nodes draw.
struct ModelMesh {
    std::uint32_t firstPart = 0;  // into ImportedModel::parts
    std::uint32_t partCount = 0;
    // Its morph targets: none for a mesh without.
    ModelMorphTargets morph;
};

// A node of the scene tree. Nodes are stored parents first, so that one pass in order gives
// every node's world transform: world = local * parent's world (row vectors on the left).
struct ModelNode {
    Mat4 local = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    int parent = -1;  // into ImportedModel::nodes, before this one; -1 for a root
    int mesh = -1;    // into ImportedModel::meshes; -1 for a node that draws nothing
    // A node drawn in instances (glTF's EXT_mesh_gpu_instancing) draws its mesh once for each
    // of instanceCount transforms from firstInstance on in ImportedModel::instances, each
    // applied before the node's own world transform (instance * world, row vectors); with
    // none it draws its mesh once, where the node is.
    std::uint32_t firstInstance = 0;
    std::uint32_t instanceCount = 0;
    // Into ImportedModel::skins: the mesh is drawn bent by that skin's joints, its vertices
    // placed by them alone; -1 for none.
    int skin = -1;
    // The local transform as its parts, for an animation to change one of them; false where the
    // file gave a matrix (such a node is never moved, and its parts are left as they are).
    bool hasTransformParts = false;
    TransformParts transformParts;
};

struct ImportedModel {
    VertexList vertices;
    // Empty, or one for each vertex (see ModelVertexExtra).
    VertexExtraList extras;
    VertexExtraKinds extraKinds;
    IndexList indices;
    std::vector<ModelPart> parts;
    std::vector<ModelMaterial> materials;
    std::vector<ModelImage> images;
    std::vector<ModelMesh> meshes;
    std::vector<ModelNode> nodes;
    // The transforms of the nodes drawn in instances, in the mesh's space and the program's
    // convention like a node's local transform; empty for every model without.
    std::vector<Mat4> instances;
    // What moves, where the file has it; all empty for a model that stands still.
    std::vector<ModelAnimation> animations;
    std::vector<ModelSkin> skins;
    // Empty, or one for each vertex: its joints and weights (meaningful for the vertices a
    // skinned node draws).
    VertexSkinList skinWeights;
    // Empty, or one for each vertex (see VertexMorphList), with the deltas they point into.
    VertexMorphList morphOf;
    MorphDeltaList morphDeltas;
    // The file's own cameras and lights.
    std::vector<ModelCamera> cameras;
    std::vector<ModelLight> lights;
    // The vertices' v counts from the picture's bottom row (see the top of this file).
    bool vFromBottom = false;
    // What the reader left out of a model it still gives (a picture that could not be had),
    // for the caller to say.
    ImportWarnings warnings;
    // The files the model's file named and that were found (materials, buffers, pictures),
    // as their paths open them.
    std::vector<std::string> namedFiles;
};

// A model read with no tree of its own draws all its parts as one mesh under one root node
// at the identity: the finishing steps give it that tree.
void giveSingleNode(ImportedModel& model);
