// The model on the GPU: one vertex array with one interleaved vertex buffer and one index
// buffer, the textures and materials its parts are drawn with, and the tree of nodes that
// places its meshes. Every model, the program's own mesh text included, is one of these,
// made from the one in-memory model every reader fills.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "gl/GlObject.h"
#include "import/ImportedModel.h"
#include "math/Mat4.h"
#include "scene/Material.h"
#include "scene/Texture.h"

class GlDevice;
class LightShader;
class LoadFailure;
class MaterialBinding;

class Model {
public:
    // Uploads the model: its vertices, indices and pictures go to GL and are released from
    // source. Null on failure, failure saying why (and pictureFailed set where a picture
    // was refused), with every GL object made on the way released.
    static std::unique_ptr<Model> upload(const GlDevice& device, ImportedModel& source,
                                         LoadFailure& failure, bool* pictureFailed = nullptr);

    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;
    // Disables its inputs and unbinds its buffers before they go, as the program always did.
    ~Model();

    int getIndexCount() const { return indexCount; }

    // Every node's mesh, a part at a time, with turn applied after the node's own place:
    // the frame's world matrix is already uploaded as turn, so a node at the identity
    // uploads nothing more.
    void draw(const LightShader& shader, MaterialBinding& binding, const Mat4& turn) const;

    // The picture in place of the base-colour texture of every part with texture
    // coordinates, each keeping its base colour; a model with none has nothing to lay it
    // on and refuses it. On failure nothing changes and failure says why.
    bool replaceTexture(ModelImage& picture, LoadFailure& failure);

private:
    struct Part {
        GLuint firstIndex;
        GLsizei indexCount;
        std::size_t material;  // into materials
        std::size_t texture;   // into textures: its base colour's picture
        // Its corners do not all share one texture coordinate, so a picture shows on it.
        bool hasTexCoords;
    };
    struct Node {
        Mat4 world;     // the node's place in the model, fixed for a model that does not move
        bool identity;  // world is the identity: the frame's turn is the node's own
        bool mirrors;   // world turns triangles over: their front is counter-clockwise
        std::size_t firstPart;
        std::size_t partCount;
    };

    explicit Model(const GlDevice& device);
    bool uploadTextures(ImportedModel& source, LoadFailure& failure, bool* pictureFailed);
    void uploadVertices(const ModelVertex* vertices, std::size_t count);
    void uploadIndices(const std::uint32_t* indices, std::size_t count);
    void takeParts(const ImportedModel& source);
    void takeNodes(const ImportedModel& source);
    std::size_t whiteTexture();
    void releaseUnusedTextures();

    const GlDevice& device;
    int indexCount = 0;
    GlVertexArray vertexArray;
    GlBuffer vertexBuffer;
    GlBuffer indexBuffer;
    std::vector<Texture> textures;
    std::vector<Material> materials;
    std::vector<Part> parts;
    std::vector<Node> nodes;
    bool vFromBottom = false;
    // Into textures; the white texel is made only for a model that has a part without a
    // picture.
    std::size_t white = SIZE_MAX;
};
