// A texture made from a decoded picture (the TGA of the mesh text, a model's own, or the
// one the user named), or one white texel for a part that has none; mipmapped, and
// repeating unless the picture's sampler says otherwise.
#pragma once

#include "gl/GlObject.h"
#include "import/ImportedModel.h"

class GlDevice;
class LoadFailure;

class Texture {
public:
    Texture() = default;

    // Uploads the picture on texture unit 0 and hands its pixels back to the system. Rows go
    // up as they lie: texture row t = 0 is the picture's first row in memory, turned over in
    // place first only where that order and the model's v (vFromBottom) disagree. A side
    // over the driver's limit is refused, saying why; a picture of no extent makes a
    // texture of no extent, as an empty TGA always did.
    // A colour picture (a base colour, an emission) is stored sRGB-encoded, as pictures are
    // painted, so that the viewer's shading samples it as linear light; a map of numbers
    // (metal, roughness, normals, occlusion) and the written shading's picture stay as they are.
    enum class Encoding { asStored, srgb };
    static bool upload(const GlDevice& device, ModelImage& image, bool vFromBottom,
                       const ModelSampler& sampler, Texture& texture, LoadFailure& failure,
                       Encoding encoding = Encoding::asStored);
    // One white texel: the part's base colour alone shows.
    static Texture white(const GlDevice& device);

    // On texture unit 0, where the shader samples.
    void bind() const;
    GLuint get() const { return name.get(); }
    explicit operator bool() const { return static_cast<bool>(name); }

private:
    GlTexture name;
};

// A sampler as GL's four parameters, in the order they are set: on a texture object of its
// own, or on a sampler object shared by the maps that sample alike.
struct SamplerParameter {
    GLenum name;
    GLint value;
};
struct SamplerParameters {
    SamplerParameter parameters[4];
};
SamplerParameters samplerParametersOf(const ModelSampler& sampler);

// A side over the driver's limit would make glTexImage2D fail and leave the model black.
bool fitsTextureLimit(int width, int height, LoadFailure& failure);
