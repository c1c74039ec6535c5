// Reading the texture's file and handing its pixels to GL.
#include "scene/TgaTexture.h"

#include "gl/GlConstants.h"
#include "gl/GlDevice.h"
#include "scene/SceneTexts.h"
#include "scene/TgaFile.h"

using namespace glc;

bool TgaTexture::initialize(GlDevice* device) {
    return loadTarga(device, sceneText::textureFile);
}

bool TgaTexture::loadTarga(GlDevice* device, const char* path) {
    // The reader checks the header and size and puts the rows bottom-up, so
    // what reaches GL is always a well-formed picture, the file's bottom row
    // first as texture row t = 0.
    TgaImage image;
    if (!loadTgaFile(path, image)) return false;
    upload(device, image);
    loaded = true;
    return true;
}

void TgaTexture::upload(GlDevice* device, const TgaImage& image) {
    const GlEntryPoints& gl = device->gl();
    gl.glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 image.pixels.get());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl.glGenerateMipmap(GL_TEXTURE_2D);
}

void TgaTexture::shutdown() {
    if (!loaded) return;
    glDeleteTextures(1, &texture);
    loaded = false;
}
