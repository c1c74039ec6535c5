// Loading the mesh, building its GL buffers, drawing it and releasing it.
#include "scene/Model.h"

#include <cstddef>
#include <new>

#include "gl/GlConstants.h"
#include "gl/GlDevice.h"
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
    if (!loadModelFile(files.model)) return false;
    if (!createBuffers(device, files.model)) return false;

    texture = new (std::nothrow) TgaTexture;
    if (!texture) return false;
    return texture->initialize(device, files.texture);
}

bool Model::loadModelFile(const char* path) {
    ModelData data;
    LoadFailure failure;
    // GL counts v from the picture's bottom row, the file from its top: the reader turns
    // each v over as it stores it, so no second copy is made for that.
    if (!::loadModelFile(path, data, &failure, ModelReading{.vFromBottom = true})) {
        reportLoadFailure(path, failure);
        return false;
    }
    vertexCount = data.vertexCount;
    indexCount = vertexCount;
    modelData = std::move(data.vertices);
    return true;
}

bool Model::createBuffers(GlDevice* device, const char* path) {
    std::unique_ptr<GLuint[]> indices(new (std::nothrow) GLuint[indexCount]);
    if (!indices) {
        LoadFailure failure;
        failure.set("no memory for the GL copy of its %d vertices", vertexCount);
        reportLoadFailure(path, failure);
        return false;
    }
    for (int i = 0; i < indexCount; ++i) indices[i] = static_cast<GLuint>(i);

    const GlEntryPoints& gl = device->gl();
    gl.glGenVertexArrays(1, &vertexArray);
    gl.glBindVertexArray(vertexArray);

    gl.glGenBuffers(1, &vertexBuffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount) * vertexStride,
                    modelData.get(), GL_STATIC_DRAW);
    // The driver holds its own copy now; ours would only double the mesh's memory.
    modelData.reset();

    for (const VertexAttribute& attribute : vertexLayout) {
        gl.glEnableVertexAttribArray(attribute.index);
    }
    for (const VertexAttribute& attribute : vertexLayout) {
        gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        gl.glVertexAttribPointer(attribute.index, attribute.components, GL_FLOAT, GL_FALSE,
                                 vertexStride, reinterpret_cast<const void*>(attribute.offset));
    }

    gl.glGenBuffers(1, &indexBuffer);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                    static_cast<GLsizeiptr>(indexCount) * static_cast<GLsizeiptr>(sizeof(GLuint)),
                    indices.get(), GL_STATIC_DRAW);
    // The vertex array stays bound: it holds the layout and the index buffer.
    return true;
}

void Model::render(GlDevice* device) {
    device->gl().glBindVertexArray(vertexArray);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
}

void Model::shutdown(GlDevice* device) {
    releaseTexture();
    releaseBuffers(device);
    releaseModel();
}

void Model::releaseTexture() {
    if (!texture) return;
    texture->shutdown();
    delete texture;
    texture = nullptr;
}

void Model::releaseBuffers(GlDevice* device) {
    const GlEntryPoints& gl = device->gl();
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
