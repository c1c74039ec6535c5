// A texture made from a decoded picture (a model's own, or the one the user named), or
// a single white texel for a part that has none; mipmapped and repeating.
#pragma once

#include "platform/win32.h"

class GlDevice;
class LoadFailure;
struct ModelImage;

class ImageTexture {
public:
    // Uploads the picture, turning its rows over in place first: GL counts rows from the
    // bottom. Fails, saying why, for a side over the driver's limit.
    bool initialize(GlDevice* device, ModelImage& image, LoadFailure& failure);
    // One white texel: the part's base colour alone shows.
    void initializeWhite(GlDevice* device);
    // Paired with either initialize: deletes the texture if it was made.
    void shutdown();

    // On texture unit 0, where the shader samples.
    void bind() const;

private:
    void upload(GlDevice* device, int width, int height, const unsigned char* rgba);

    bool loaded = false;
    GLuint texture = 0;
};

// A side over the driver's limit would make glTexImage2D fail and leave the model black.
bool fitsTextureLimit(int width, int height, LoadFailure& failure);
