// Loading the mesh, building its GL buffers, drawing it and releasing it.
#include "scene/Model.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>

#include "gl/GlConstants.h"
#include "gl/GlDevice.h"
#include "import/ImageReader.h"
#include "import/ModelImport.h"
#include "platform/LoadFailure.h"
#include "scene/SceneFiles.h"
#include "scene/SceneTexts.h"
#include "scene/TgaTexture.h"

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

}  // namespace

bool Model::initialize(GlDevice* device, const SceneFiles& files) {
    if (modelFormatOf(files.model) != ModelFormat::meshText) {
        return initializeImported(device, files);
    }
    if (!loadModelFile(files.model)) return false;
    if (!createBuffers(device, files.model)) return false;
    // The user's own picture may be of any kind; the program's own is our TGA.
    if (files.textureNamed) {
        textures.resize(1);
        return loadNamedTexture(device, files.texture, textures[0]);
    }

    texture = new (std::nothrow) TgaTexture;
    if (!texture) return false;
    if (texture->initialize(device, files.texture)) return true;
    // The line on stderr is written; the reason is kept for a caller that names the model.
    failedFile = files.texture;
    failure = texture->getFailure();
    return false;
}

bool Model::loadModelFile(const char* path) {
    ModelData data;
    LoadFailure failure;
    // GL counts v from the picture's bottom row, the file from its top: the reader turns
    // each v over as it stores it, so no second copy is made for that.
    if (!::loadModelFile(path, data, &failure, ModelReading{.vFromBottom = true})) {
        fail(path, failure);
        return false;
    }
    vertexCount = data.vertexCount;
    indexCount = vertexCount;
    modelData = std::move(data.vertices);
    double farthest = 0.0;
    for (int i = 0; i < vertexCount; ++i) {
        const ModelVertex& v = modelData[i];
        farthest = std::max(farthest, double{v.x} * v.x + double{v.y} * v.y + double{v.z} * v.z);
    }
    sphere = {.centre = {0.0f, 0.0f, 0.0f}, .radius = static_cast<float>(std::sqrt(farthest))};
    return true;
}

bool Model::createBuffers(GlDevice* device, const char* path) {
    std::unique_ptr<GLuint[]> indices(new (std::nothrow) GLuint[indexCount]);
    if (!indices) {
        LoadFailure noMemory;
        noMemory.set("no memory for the GL copy of its %d vertices", vertexCount);
        fail(path, noMemory);
        return false;
    }
    for (int i = 0; i < indexCount; ++i) indices[i] = static_cast<GLuint>(i);

    uploadVertices(device, modelData.get());
    // The driver holds its own copy now; ours would only double the mesh's memory.
    modelData.reset();
    uploadIndices(device, indices.get());
    return true;
}

void Model::uploadVertices(GlDevice* device, const ModelVertex* vertices) {
    const GlEntryPoints& gl = device->gl();
    gl.glGenVertexArrays(1, &vertexArray);
    gl.glBindVertexArray(vertexArray);

    gl.glGenBuffers(1, &vertexBuffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount) * vertexStride, vertices,
                    GL_STATIC_DRAW);

    for (const VertexAttribute& attribute : vertexLayout) {
        gl.glEnableVertexAttribArray(attribute.index);
    }
    for (const VertexAttribute& attribute : vertexLayout) {
        gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        gl.glVertexAttribPointer(attribute.index, attribute.components, GL_FLOAT, GL_FALSE,
                                 vertexStride, reinterpret_cast<const void*>(attribute.offset));
    }
}

void Model::uploadIndices(GlDevice* device, const GLuint* indices) {
    const GlEntryPoints& gl = device->gl();
    gl.glGenBuffers(1, &indexBuffer);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                    static_cast<GLsizeiptr>(indexCount) * static_cast<GLsizeiptr>(sizeof(GLuint)),
                    indices, GL_STATIC_DRAW);
    // The vertex array stays bound: it holds the layout and the index buffer.
}

// Every model file but the mesh text: read by the import module, uploaded indexed, and
// drawn a part at a time, each with its own colour and texture.
bool Model::initializeImported(GlDevice* device, const SceneFiles& files) {
    imported = true;
    LoadFailure reason;
    if (!canImport(modelFormatOf(files.model))) {
        reason.set("%s", formatsThisBuildOpens());
        fail(files.model, reason);
        return false;
    }
    ImportedModel model;
    if (!importModel(files.model, files.importOptions, model, reason)) {
        fail(files.model, reason);
        return false;
    }
    sphere = boundingSphere(model);
    vertexCount = static_cast<int>(model.vertices.size());
    indexCount = static_cast<int>(model.indices.size());
    // The file's texture coordinates count v from the picture's top, as the mesh text's do.
    for (ModelVertex& vertex : model.vertices) vertex.tv = 1.0f - vertex.tv;
    uploadVertices(device, model.vertices.data());
    uploadIndices(device, model.indices.data());
    if (!createTextures(device, model, files.model)) return false;
    markTexturedParts(model);
    model.indices = {};
    if (!files.textureNamed) return true;
    // The picture the user named goes on every part, in place of the model's own.
    textures.emplace_back();
    if (!loadNamedTexture(device, files.texture, textures.back())) return false;
    for (Part& part : parts) part.texture = textures.size() - 1;
    return true;
}

bool Model::loadNamedTexture(GlDevice* device, const char* path, ImageTexture& named) {
    LoadFailure reason;
    if (readPicture(device, path, named, reason)) return true;
    failedFile = path;
    failure = reason;
    return false;
}

// The picture read and made a texture; on failure its line is on stderr and reason says why.
bool Model::readPicture(GlDevice* device, const char* path, ImageTexture& named,
                        LoadFailure& reason) {
    ModelImage image;
    if (readImageFile(path, image, reason) && named.initialize(device, image, reason)) return true;
    reportLoadFailure(path, reason);
    return false;
}

// Texture 0 is one white texel, for the parts without a picture of their own.
bool Model::createTextures(GlDevice* device, ImportedModel& model, const char* path) {
    textures.resize(model.images.size() + 1);
    textures[0].initializeWhite(device);
    for (std::size_t i = 0; i < model.images.size(); ++i) {
        LoadFailure reason;
        if (!textures[i + 1].initialize(device, model.images[i], reason)) {
            fail(path, reason);
            return false;
        }
        // The pixels are GL's now.
        model.images[i] = ModelImage{};
    }
    for (const ModelPart& part : model.parts) {
        parts.push_back({
            .firstIndex = part.firstIndex,
            .indexCount = static_cast<GLsizei>(part.indexCount),
            .baseColor = {part.baseColor[0], part.baseColor[1], part.baseColor[2],
                          part.baseColor[3]},
            .texture = part.image >= 0 ? static_cast<std::size_t>(part.image) + 1 : 0,
            .doubleSided = part.doubleSided,
            .hasTexCoords = false,
        });
    }
    return true;
}

// A reader leaves the coordinates a file lacks at one value for every corner, which would
// paint a part in the one colour of a picture's corner; such a part keeps its own colour.
void Model::markTexturedParts(const ImportedModel& model) {
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const ModelPart& source = model.parts[p];
        const std::uint32_t end = source.firstIndex + source.indexCount;
        if (source.indexCount == 0 || end > model.indices.size()) continue;
        const ModelVertex& first = model.vertices[model.indices[source.firstIndex]];
        for (std::uint32_t i = source.firstIndex + 1; i < end; ++i) {
            const ModelVertex& v = model.vertices[model.indices[i]];
            if (v.tu != first.tu || v.tv != first.tv) {
                parts[p].hasTexCoords = true;
                break;
            }
        }
    }
}

bool Model::replaceTexture(GlDevice* device, const char* path, LoadFailure& reason) {
    if (imported && std::none_of(parts.begin(), parts.end(),
                                 [](const Part& part) { return part.hasTexCoords; })) {
        reason.set("the model has no texture coordinates to lay a picture on");
        reportLoadFailure(path, reason);
        return false;
    }
    ImageTexture fresh;
    if (!readPicture(device, path, fresh, reason)) return false;
    if (!imported) {
        releaseTexture();
        textures.push_back(fresh);
        return true;
    }
    textures.push_back(fresh);
    for (Part& part : parts) {
        if (part.hasTexCoords) part.texture = textures.size() - 1;
    }
    releaseUnusedTextures();
    return true;
}

// In place, so that the parts' indices into the list still hold; the white texel stays.
void Model::releaseUnusedTextures() {
    for (std::size_t t = 1; t < textures.size(); ++t) {
        const bool used = std::any_of(parts.begin(), parts.end(),
                                      [t](const Part& part) { return part.texture == t; });
        if (!used) textures[t].shutdown();
    }
}

void Model::fail(const char* path, const LoadFailure& reason) {
    reportLoadFailure(path, reason);
    failedFile = path;
    failure = reason;
}

void Model::renderPart(GlDevice* device, int index) {
    const Part& part = parts[static_cast<std::size_t>(index)];
    device->gl().glBindVertexArray(vertexArray);
    textures[part.texture].bind();
    if (part.doubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
    glDrawElements(
        GL_TRIANGLES, part.indexCount, GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<std::size_t>(part.firstIndex) * sizeof(GLuint)));
}

void Model::render(GlDevice* device) {
    device->gl().glBindVertexArray(vertexArray);
    // Bound at each draw: a model opened and refused since must not leave its own behind.
    if (texture) {
        texture->bind();
    } else if (!textures.empty()) {
        textures[0].bind();
    }
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
}

void Model::shutdown(GlDevice* device) {
    releaseTexture();
    releaseBuffers(device);
    releaseModel();
}

void Model::releaseTexture() {
    for (ImageTexture& image : textures) image.shutdown();
    textures.clear();
    parts.clear();
    if (!texture) return;
    texture->shutdown();
    delete texture;
    texture = nullptr;
}

void Model::releaseBuffers(GlDevice* device) {
    const GlEntryPoints& gl = device->gl();
    // The enabled inputs are the vertex array's own state: a model that made none must
    // leave alone the array bound for another, and one that did disables its own.
    if (vertexArray == 0) return;
    gl.glBindVertexArray(vertexArray);
    for (const VertexAttribute& attribute : vertexLayout) {
        gl.glDisableVertexAttribArray(attribute.index);
    }
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glDeleteBuffers(1, &vertexBuffer);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl.glDeleteBuffers(1, &indexBuffer);
    gl.glBindVertexArray(0);
    gl.glDeleteVertexArrays(1, &vertexArray);
    vertexBuffer = 0;
    indexBuffer = 0;
    vertexArray = 0;
}

void Model::releaseModel() {
    modelData.reset();
}
