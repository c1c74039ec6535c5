// The model's texture: the picture from its TGA file, mipmapped and repeating,
// bound on texture unit 0 for the whole run.
#pragma once

#include "platform/LoadFailure.h"
#include "platform/win32.h"

class GlDevice;
struct TgaImage;

class TgaTexture {
public:
    bool initialize(GlDevice* device, const char* path);
    // Paired with initialize: deletes the texture if it was made.
    void shutdown();

    // On texture unit 0, where the shader samples.
    void bind() const;
    // After a failed initialize: why, where a reason was given.
    const LoadFailure& getFailure() const { return failure; }

private:
    bool loadTarga(GlDevice* device, const char* path);
    static bool fitsThisDriver(const TgaImage& image, LoadFailure& failure);
    // Hands the pixels to GL and releases them.
    void upload(GlDevice* device, TgaImage& image);

    bool loaded = false;
    GLuint texture = 0;
    LoadFailure failure;
};
