// Handing a decoded picture to GL.
#include "scene/Texture.h"

#include <algorithm>
#include <cstddef>

#include "gl/GlConstants.h"
#include "gl/GlDevice.h"
#include "platform/EndRequest.h"
#include "platform/LoadFailure.h"

using namespace glc;

namespace {

void turnRowsOver(ModelImage& image) {
    if (image.height < 2) return;
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    unsigned char* top = image.pixels.data();
    unsigned char* bottom = top + rowBytes * static_cast<std::size_t>(image.height - 1);
    for (; top < bottom; top += rowBytes, bottom -= rowBytes) {
        std::swap_ranges(top, top + rowBytes, bottom);
    }
    image.bottomRowFirst = !image.bottomRowFirst;
}

GLint wrapOf(ModelSampler::Wrap wrap) {
    switch (wrap) {
        case ModelSampler::Wrap::clampToEdge:
            return GL_CLAMP_TO_EDGE;
        case ModelSampler::Wrap::mirroredRepeat:
            return GL_MIRRORED_REPEAT;
        case ModelSampler::Wrap::repeat:
            break;
    }
    return GL_REPEAT;
}

GLint minifyOf(ModelSampler::Minify minify) {
    using Minify = ModelSampler::Minify;
    switch (minify) {
        case Minify::nearest:
            return GL_NEAREST;
        case Minify::linear:
            return GL_LINEAR;
        case Minify::nearestMipmapNearest:
            return GL_NEAREST_MIPMAP_NEAREST;
        case Minify::linearMipmapNearest:
            return GL_LINEAR_MIPMAP_NEAREST;
        case Minify::nearestMipmapLinear:
            return GL_NEAREST_MIPMAP_LINEAR;
        case Minify::linearMipmapLinear:
            break;
    }
    return GL_LINEAR_MIPMAP_LINEAR;
}

// A picture larger than this goes up in bands of about this many bytes, the run's end being
// looked at between them: the driver takes half a second over a picture of a gigabyte in one
// call, and as long again over its mipmaps. A picture within one band (the written texture
// among them) goes up in one call, as it always did.
constexpr std::size_t uploadBandBytes = std::size_t{64} << 20;

// Level 0 of the bound texture from the picture; false when the run was asked to end on the
// way, before the mipmaps are made.
bool uploadLevelZero(const ModelImage& image, GLint storage, GLenum format, std::size_t bytes) {
    // Rows of any width: a picture's rows are packed, not padded to four bytes. Four-byte
    // pixels are aligned whatever the width, so the written texture's upload is unchanged.
    if (bytes <= uploadBandBytes) {
        glTexImage2D(GL_TEXTURE_2D, 0, storage, image.width, image.height, 0, format,
                     GL_UNSIGNED_BYTE, bytes == 0 ? nullptr : image.pixels.data());
        return true;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, storage, image.width, image.height, 0, format, GL_UNSIGNED_BYTE,
                 nullptr);
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    const int bandRows = static_cast<int>(std::max<std::size_t>(1, uploadBandBytes / rowBytes));
    for (int row = 0; row < image.height; row += bandRows) {
        if (endRequest::wasAsked()) return false;
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, row, image.width,
                        std::min(bandRows, image.height - row), format, GL_UNSIGNED_BYTE,
                        image.pixels.data() + rowBytes * static_cast<std::size_t>(row));
    }
    return !endRequest::wasAsked();
}

}  // namespace

SamplerParameters samplerParametersOf(const ModelSampler& sampler) {
    return {{{GL_TEXTURE_WRAP_S, wrapOf(sampler.wrapS)},
             {GL_TEXTURE_WRAP_T, wrapOf(sampler.wrapT)},
             {GL_TEXTURE_MAG_FILTER, sampler.nearestMagnify ? GL_NEAREST : GL_LINEAR},
             {GL_TEXTURE_MIN_FILTER, minifyOf(sampler.minify)}}};
}

bool fitsTextureLimit(int width, int height, LoadFailure& failure) {
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    if (width <= limit && height <= limit) return true;
    failure.set("%d x %d is over this driver's texture size limit of %d", width, height, limit);
    return false;
}

bool Texture::upload(const GlDevice& device, ModelImage& image, bool vFromBottom,
                     const ModelSampler& sampler, Texture& texture, LoadFailure& failure,
                     Encoding encoding) {
    const std::size_t bytes = static_cast<std::size_t>(image.width < 0 ? 0 : image.width) *
                              static_cast<std::size_t>(image.height < 0 ? 0 : image.height) * 4;
    if (image.width < 0 || image.height < 0 || image.pixels.size() != bytes) {
        failure.set("the picture has no pixels");
        return false;
    }
    if (!fitsTextureLimit(image.width, image.height, failure)) return false;
    if (image.bottomRowFirst != vFromBottom) turnRowsOver(image);

    const GlEntryPoints& gl = device.gl();
    gl.glActiveTexture(GL_TEXTURE0);
    GlTexture name = makeGlObject<glKind::Texture>(gl);
    glBindTexture(GL_TEXTURE_2D, name.get());
    const GLenum format = image.channels == ModelImage::Channels::bgra ? GL_BGRA : GL_RGBA;
    const GLint storage = encoding == Encoding::srgb ? GL_SRGB8_ALPHA8 : GLint{GL_RGBA};
    if (!uploadLevelZero(image, storage, format, bytes)) {
        failure.set("%s", endRequest::reason);
        return false;
    }
    // The driver holds level 0 now: ours goes before the mipmaps are made, so the picture
    // is never held three times over.
    image.pixels = PixelBytes{};
    for (const SamplerParameter& parameter : samplerParametersOf(sampler).parameters)
        glTexParameteri(GL_TEXTURE_2D, parameter.name, parameter.value);
    gl.glGenerateMipmap(GL_TEXTURE_2D);
    texture.name = std::move(name);
    return true;
}

Texture Texture::white(const GlDevice& device) {
    ModelImage image;
    image.width = 1;
    image.height = 1;
    image.pixels.assign(4, 255);
    Texture texture;
    LoadFailure ignored;
    upload(device, image, false, ModelSampler{}, texture, ignored);
    return texture;
}

void Texture::bind() const {
    glBindTexture(GL_TEXTURE_2D, name.get());
}
