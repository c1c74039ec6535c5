// Handing a decoded picture to GL.
#include "scene/ImageTexture.h"

#include <algorithm>
#include <cstddef>

#include "gl/GlConstants.h"
#include "gl/GlDevice.h"
#include "import/ImportedModel.h"
#include "platform/LoadFailure.h"

using namespace glc;

namespace {

// Checks a decoded picture, turns its rows over in the caller's own buffer and uploads it; the
// white texel goes straight to the upload. The GL calls need a current context, and shutdown()
// deletes only after an upload has set the loaded flag.
void turnRowsOver(ModelImage& image) {
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    unsigned char* top = image.rgba.data();
    // With three rows, rows 0 and 2 swap and both pointers then meet on row 1, which stays. A
    // height of 0 would put this before the buffer, so initialize() refuses it first.
    unsigned char* bottom = top + rowBytes * static_cast<std::size_t>(image.height - 1);
    for (; top < bottom; top += rowBytes, bottom -= rowBytes) {
        std::swap_ranges(top, top + rowBytes, bottom);
    }
}

}  // namespace

bool fitsTextureLimit(int width, int height, LoadFailure& failure) {
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    if (width <= limit && height <= limit) return true;
    failure.set("%d x %d is over this driver's texture size limit of %d", width, height, limit);
    return false;
}

bool ImageTexture::initialize(GlDevice* device, ModelImage& image, LoadFailure& failure) {
    // The size must match exactly, 16 bytes for 2 x 2, since the flip and the upload trust width
    // and height alone.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        failure.set("the picture has no pixels");
        return false;
    }
    if (!fitsTextureLimit(image.width, image.height, failure)) return false;
    turnRowsOver(image);
    upload(device, image.width, image.height, image.rgba.data());
    return true;
}

void ImageTexture::initializeWhite(GlDevice* device) {
    constexpr unsigned char white[4] = {255, 255, 255, 255};
    upload(device, 1, 1, white);
}

void ImageTexture::upload(GlDevice* device, int width, int height, const unsigned char* rgba) {
    const GlEntryPoints& gl = device->gl();
    gl.glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows of any width: a picture's rows are packed, not padded to four bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Back to GL's default, as this setting belongs to the context and not to the texture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // The minifying filter reads mipmaps; without these levels the texture would be incomplete.
    gl.glGenerateMipmap(GL_TEXTURE_2D);
    loaded = true;
}

void ImageTexture::bind() const {
    glBindTexture(GL_TEXTURE_2D, texture);
}

void ImageTexture::shutdown() {
    // Copies of this object share one GL name but each has its own flag, so only one of them may
    // be shut down.
    if (!loaded) return;
    glDeleteTextures(1, &texture);
    loaded = false;
}
