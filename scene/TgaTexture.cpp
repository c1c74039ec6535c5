// Reading the texture's file and handing its pixels to GL.
#include "scene/TgaTexture.h"

#include "gl/GlConstants.h"
#include "gl/GlDevice.h"
#include "platform/LoadFailure.h"
#include "scene/SceneTexts.h"
#include "import/own/TgaFile.h"

using namespace glc;

bool TgaTexture::initialize(GlDevice* device, const char* path) {
    return loadTarga(device, path);
}

bool TgaTexture::loadTarga(GlDevice* device, const char* path) {
    // The reader checks the header and size and puts the rows bottom-up, so
    // what reaches GL is always a well-formed picture, the file's bottom row
    // first as texture row t = 0.
    TgaImage image;
    if (!loadTgaFile(path, image, &failure) || !fitsThisDriver(image, failure)) {
        reportLoadFailure(path, failure);
        return false;
    }
    upload(device, image);
    loaded = true;
    return true;
}

// A side over the driver's limit would make glTexImage2D fail and leave the model black.
bool TgaTexture::fitsThisDriver(const TgaImage& image, LoadFailure& failure) {
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    if (image.width <= limit && image.height <= limit) return true;
    failure.set("%d x %d is over this driver's texture size limit of %d", image.width, image.height,
                limit);
    return false;
}

void TgaTexture::upload(GlDevice* device, TgaImage& image) {
    const GlEntryPoints& gl = device->gl();
    gl.glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 image.pixels.get());
    // The driver holds level 0 now: ours goes before the mipmaps are made, so the picture
    // is never held three times over.
    image.pixels.reset();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl.glGenerateMipmap(GL_TEXTURE_2D);
}

void TgaTexture::bind() const {
    glBindTexture(GL_TEXTURE_2D, texture);
}

void TgaTexture::shutdown() {
    if (!loaded) return;
    glDeleteTextures(1, &texture);
    loaded = false;
}
