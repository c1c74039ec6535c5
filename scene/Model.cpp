// Uploading a model, drawing its tree of nodes a part at a time, and releasing it.
#include "scene/Model.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "gl/GlConstants.h"
#include "gl/GlDevice.h"
#include "import/ModelTree.h"
#include "math/MatrixBuilders.h"
#include "platform/LoadFailure.h"
#include "scene/LightShader.h"
#include "scene/MaterialBinding.h"

using namespace glc;

namespace {

// How the shader's three inputs sit in one interleaved vertex.
struct VertexAttribute {
    GLuint index;
    GLint components;
    std::size_t offset;
};

constexpr VertexAttribute vertexLayout[] = {
    {0, 3, offsetof(ModelVertex, x)},   // inputPosition
    {1, 2, offsetof(ModelVertex, tu)},  // inputTexCoord
    {2, 3, offsetof(ModelVertex, nx)},  // inputNormal
};
constexpr GLsizei vertexStride = sizeof(ModelVertex);

// A reader leaves the coordinates a file lacks at one value for every corner, which would
// paint a part in the one colour of a picture's corner: such a part takes no picture.
bool hasTexCoords(const ImportedModel& source, const ModelPart& part) {
    const std::uint64_t end = std::uint64_t{part.firstIndex} + part.indexCount;
    if (part.indexCount == 0 || end > source.indices.size()) return false;
    const ModelVertex& first = source.vertices[source.indices[part.firstIndex]];
    for (std::uint64_t i = part.firstIndex + 1; i < end; ++i) {
        const ModelVertex& v = source.vertices[source.indices[i]];
        if (v.tu != first.tu || v.tv != first.tv) return true;
    }
    return false;
}

}  // namespace

Model::Model(const GlDevice& glDevice) : device(glDevice) {}

std::unique_ptr<Model> Model::upload(const GlDevice& device, ImportedModel& source,
                                     LoadFailure& failure, bool* pictureFailed) {
    std::unique_ptr<Model> model(new (std::nothrow) Model(device));
    if (!model) {
        failure.set("no memory for the model");
        return nullptr;
    }
    const std::size_t vertexCount = source.vertices.size();
    try {
        model->vFromBottom = source.vFromBottom;
        model->takeParts(source);
        model->takeNodes(source);
        model->uploadVertices(source.vertices.data(), source.vertices.size());
        // The driver holds its own copy now; ours would only double the mesh's memory.
        source.vertices = VertexList{};
        model->uploadIndices(source.indices.data(), source.indices.size());
        source.indices = IndexList{};
        if (!model->uploadTextures(source, failure, pictureFailed)) return nullptr;
    } catch (const std::bad_alloc&) {
        failure.set("no memory for the GL copy of its %zu vertices", vertexCount);
        return nullptr;
    }
    return model;
}

void Model::takeParts(const ImportedModel& source) {
    materials.reserve(source.materials.size() + 1);
    for (const ModelMaterial& material : source.materials) materials.push_back({material});
    // Parts without a material of their own share the default one, made only when needed.
    std::size_t defaultMaterial = SIZE_MAX;
    parts.reserve(source.parts.size());
    for (const ModelPart& part : source.parts) {
        std::size_t material = static_cast<std::size_t>(part.material);
        if (part.material < 0) {
            if (defaultMaterial == SIZE_MAX) {
                defaultMaterial = materials.size();
                materials.push_back({});
            }
            material = defaultMaterial;
        }
        parts.push_back({
            .firstIndex = part.firstIndex,
            .indexCount = static_cast<GLsizei>(part.indexCount),
            .material = material,
            .texture = 0,  // set once the pictures are textures
            .hasTexCoords = hasTexCoords(source, part),
        });
    }
    indexCount = static_cast<int>(source.indices.size());
}

void Model::takeNodes(const ImportedModel& source) {
    const std::vector<Mat4> world = worldTransforms(source);
    nodes.reserve(source.nodes.size());
    for (std::size_t i = 0; i < source.nodes.size(); ++i) {
        const ModelNode& node = source.nodes[i];
        if (node.mesh < 0) continue;
        const ModelMesh& mesh = source.meshes[std::size_t(node.mesh)];
        nodes.push_back({
            .world = world[i],
            .identity = isIdentity(world[i]),
            .mirrors = mirrors(world[i]),
            .firstPart = mesh.firstPart,
            .partCount = mesh.partCount,
        });
    }
}

void Model::uploadVertices(const ModelVertex* vertices, std::size_t count) {
    const GlEntryPoints& gl = device.gl();
    vertexArray = makeGlObject<glKind::VertexArray>(gl);
    gl.glBindVertexArray(vertexArray.get());

    vertexBuffer = makeGlObject<glKind::Buffer>(gl);
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer.get());
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * vertexStride, vertices,
                    GL_STATIC_DRAW);

    for (const VertexAttribute& attribute : vertexLayout) {
        gl.glEnableVertexAttribArray(attribute.index);
    }
    for (const VertexAttribute& attribute : vertexLayout) {
        gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer.get());
        gl.glVertexAttribPointer(attribute.index, attribute.components, GL_FLOAT, GL_FALSE,
                                 vertexStride, reinterpret_cast<const void*>(attribute.offset));
    }
}

void Model::uploadIndices(const std::uint32_t* indices, std::size_t count) {
    const GlEntryPoints& gl = device.gl();
    indexBuffer = makeGlObject<glKind::Buffer>(gl);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer.get());
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                    static_cast<GLsizeiptr>(count) * static_cast<GLsizeiptr>(sizeof(GLuint)),
                    indices, GL_STATIC_DRAW);
    // The vertex array stays bound: it holds the layout and the index buffer.
}

// Each picture a texture, its pixels released once GL has them; each part then samples its
// material's picture, or the white texel where it has none or cannot show one.
bool Model::uploadTextures(ImportedModel& source, LoadFailure& failure, bool* pictureFailed) {
    std::vector<ModelSampler> samplers(source.images.size());
    for (const ModelMaterial& material : source.materials) {
        const int image = material.baseColorTexture.image;
        if (image >= 0 && std::size_t(image) < samplers.size())
            samplers[std::size_t(image)] = material.baseColorTexture.sampler;
    }
    textures.reserve(source.images.size() + 1);
    for (std::size_t i = 0; i < source.images.size(); ++i) {
        Texture texture;
        if (!Texture::upload(device, source.images[i], vFromBottom, samplers[i], texture,
                             failure)) {
            if (pictureFailed != nullptr) *pictureFailed = true;
            return false;
        }
        textures.push_back(std::move(texture));
    }
    source.images.clear();
    for (Part& part : parts) {
        const int image = materials[part.material].description.baseColorTexture.image;
        const bool pictured = image >= 0 && std::size_t(image) < textures.size();
        part.texture = pictured ? std::size_t(image) : whiteTexture();
    }
    return true;
}

std::size_t Model::whiteTexture() {
    if (white == SIZE_MAX) {
        white = textures.size();
        textures.push_back(Texture::white(device));
    }
    return white;
}

bool Model::replaceTexture(ModelImage& picture, LoadFailure& failure) {
    if (std::none_of(parts.begin(), parts.end(), [](const Part& p) { return p.hasTexCoords; })) {
        failure.set("the model has no texture coordinates to lay a picture on");
        return false;
    }
    Texture fresh;
    if (!Texture::upload(device, picture, vFromBottom, ModelSampler{}, fresh, failure))
        return false;
    textures.push_back(std::move(fresh));
    for (Part& part : parts) {
        if (part.hasTexCoords) part.texture = textures.size() - 1;
    }
    releaseUnusedTextures();
    return true;
}

// The textures no part samples go, and the parts' indices follow the ones that stay.
void Model::releaseUnusedTextures() {
    std::vector<bool> used(textures.size(), false);
    for (const Part& part : parts) used[part.texture] = true;
    std::vector<std::size_t> moved(textures.size(), SIZE_MAX);
    std::size_t kept = 0;
    for (std::size_t t = 0; t < textures.size(); ++t) {
        if (!used[t]) continue;
        moved[t] = kept;
        if (kept != t) textures[kept] = std::move(textures[t]);
        ++kept;
    }
    textures.resize(kept);
    for (Part& part : parts) part.texture = moved[part.texture];
    white = white == SIZE_MAX ? SIZE_MAX : moved[white];
}

void Model::draw(const LightShader& shader, MaterialBinding& binding, const Mat4& turn) const {
    device.gl().glBindVertexArray(vertexArray.get());
    bool worldIsTurn = true;
    bool frontFlipped = false;
    for (const Node& node : nodes) {
        if (node.partCount == 0) continue;
        if (!node.identity) {
            // One matrix a node a frame: the node's fixed place, then the model's turn.
            shader.uploadWorld(device, multiply(node.world, turn));
            worldIsTurn = false;
        } else if (!worldIsTurn) {
            shader.uploadWorld(device, turn);
            worldIsTurn = true;
        }
        if (node.mirrors != frontFlipped) {
            glFrontFace(node.mirrors ? GL_CCW : GL_CW);
            frontFlipped = node.mirrors;
        }
        for (std::size_t p = node.firstPart; p < node.firstPart + node.partCount; ++p) {
            const Part& part = parts[p];
            binding.bind(materials[part.material], textures[part.texture]);
            glDrawElements(GL_TRIANGLES, part.indexCount, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<std::size_t>(part.firstIndex) *
                                                         sizeof(GLuint)));
        }
    }
    if (frontFlipped) glFrontFace(GL_CW);
}

Model::~Model() {
    textures.clear();
    // The enabled inputs are the vertex array's own state: a model that made none must
    // leave alone the array bound for another, and one that did disables its own.
    if (!vertexArray) return;
    const GlEntryPoints& gl = device.gl();
    gl.glBindVertexArray(vertexArray.get());
    for (const VertexAttribute& attribute : vertexLayout) {
        gl.glDisableVertexAttribArray(attribute.index);
    }
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    vertexBuffer.reset();
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    indexBuffer.reset();
    gl.glBindVertexArray(0);
    vertexArray.reset();
}
