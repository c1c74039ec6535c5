// The model's texture: the picture from its TGA file, mipmapped and repeating,
// bound on texture unit 0 for the whole run.
#pragma once

#include "platform/win32.h"

class GlDevice;
class LoadFailure;
struct TgaImage;

class TgaTexture {
public:
    bool initialize(GlDevice* device, const char* path);
    // Paired with initialize: deletes the texture if it was made.
    void shutdown();

private:
    bool loadTarga(GlDevice* device, const char* path);
    static bool fitsThisDriver(const TgaImage& image, LoadFailure& failure);
    // Hands the pixels to GL and releases them.
    void upload(GlDevice* device, TgaImage& image);

    bool loaded = false;
    GLuint texture = 0;
};
