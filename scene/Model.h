// The model: its mesh read from the model file, the vertex array with one
// interleaved vertex buffer and one index buffer, and the texture it owns.
#pragma once

#include <memory>

#include "platform/win32.h"
#include "scene/ModelFile.h"

class GlDevice;
class TgaTexture;
struct SceneFiles;

class Model {
public:
    // Reads files.model, and its texture from files.texture.
    bool initialize(GlDevice* device, const SceneFiles& files);
    // Draws with whatever program and texture are current.
    void render(GlDevice* device);
    // Paired with initialize, and safe after any partial start.
    void shutdown(GlDevice* device);

    int getIndexCount() const { return indexCount; }

private:
    bool loadModelFile(const char* path);
    bool createBuffers(GlDevice* device, const char* path);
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
};
