// The model: its mesh read from the model file (the mesh text, or any format the import
// module reads), the vertex array with one interleaved vertex buffer and one index buffer,
// and the textures it owns: the TGA of the mesh text, or each part's own.
#pragma once

#include <memory>
#include <vector>

#include "math/Vec4.h"
#include "platform/LoadFailure.h"
#include "platform/win32.h"
#include "scene/Framing.h"
#include "scene/ImageTexture.h"
#include "import/own/ModelFile.h"

class GlDevice;
class TgaTexture;
struct ImportedModel;
struct SceneFiles;

class Model {
public:
    // Reads files.model, and for the mesh text its texture from files.texture.
    bool initialize(GlDevice* device, const SceneFiles& files);
    // The mesh text's one draw with its texture, with whatever program is current.
    void render(GlDevice* device);
    // Paired with initialize, and safe after any partial start.
    void shutdown(GlDevice* device);

    int getIndexCount() const { return indexCount; }

    // A model read by the import module: centred, framed and drawn a part at a time.
    bool isImported() const { return imported; }
    // The sphere that holds the model at every turn: about its bounds' centre for an
    // imported model, which is moved there to be turned; about the origin for the mesh
    // text, which turns where it was written.
    const ModelSphere& getSphere() const { return sphere; }
    int getPartCount() const { return static_cast<int>(parts.size()); }
    Vec4 getPartColor(int part) const { return parts[static_cast<std::size_t>(part)].baseColor; }
    // Binds the part's texture, culls its back faces unless it is double-sided, and draws it.
    void renderPart(GlDevice* device, int part);

    // The picture file in place of the mesh text's texture, or of the texture of every
    // part with texture coordinates of an imported model; on failure nothing changes and
    // failure says why.
    bool replaceTexture(GlDevice* device, const char* path, LoadFailure& failure);

    // After a failed initialize: the file that failed and why, where a reason was given.
    const char* getFailedFile() const { return failedFile; }
    const LoadFailure& getFailure() const { return failure; }

private:
    struct Part {
        GLuint firstIndex;
        GLsizei indexCount;
        Vec4 baseColor;
        std::size_t texture;  // into textures
        bool doubleSided;
        // Its corners do not all share one texture coordinate, so a picture shows on it.
        bool hasTexCoords;
    };

    bool initializeImported(GlDevice* device, const SceneFiles& files);
    bool createTextures(GlDevice* device, ImportedModel& model, const char* path);
    bool loadNamedTexture(GlDevice* device, const char* path, ImageTexture& named);
    static bool readPicture(GlDevice* device, const char* path, ImageTexture& named,
                            LoadFailure& reason);
    bool loadModelFile(const char* path);
    void markTexturedParts(const ImportedModel& model);
    void releaseUnusedTextures();
    bool createBuffers(GlDevice* device, const char* path);
    // The vertex array with the vertex buffer, then the index buffer the array holds.
    void uploadVertices(GlDevice* device, const ModelVertex* vertices);
    void uploadIndices(GlDevice* device, const GLuint* indices);
    void fail(const char* path, const LoadFailure& reason);
    void releaseTexture();
    void releaseBuffers(GlDevice* device);
    void releaseModel();

    int vertexCount = 0;
    int indexCount = 0;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    TgaTexture* texture = nullptr;
    std::unique_ptr<ModelVertex[]> modelData;

    bool imported = false;
    ModelSphere sphere;
    std::vector<Part> parts;
    std::vector<ImageTexture> textures;

    const char* failedFile = nullptr;
    LoadFailure failure;
};
