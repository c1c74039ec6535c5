// The state a part's material sets, changed only where it differs.
#include "scene/MaterialBinding.h"

#include "gl/GlConstants.h"
#include "gl/GlDevice.h"
#include "scene/LightShader.h"
#include "scene/Material.h"
#include "scene/Texture.h"

namespace {

bool sameColour(const Vec4& a, const Vec4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

Vec4 tinted(const Vec4& light, const Vec4& colour) {
    return {light.x * colour.x, light.y * colour.y, light.z * colour.z, light.w * colour.w};
}

}  // namespace

MaterialBinding::MaterialBinding(const GlDevice& glDevice, const LightShader& lightShader,
                                 const Vec4& diffuse, const Vec4& ambient)
    : device(glDevice), shader(lightShader), lightDiffuse(diffuse), lightAmbient(ambient) {}

MaterialBinding::~MaterialBinding() {
    if (!culling) glEnable(glc::GL_CULL_FACE);
}

void MaterialBinding::bind(const Material& material, const Texture& baseColor) {
    // Bound at each draw: a model opened and refused since must not leave its own behind.
    baseColor.bind();
    // The light's colours scaled by the part's base colour give the texture times that
    // colour, with the written shader.
    const Vec4 wanted = material.baseColor();
    if (!sameColour(wanted, colour)) {
        shader.uploadColours(device, tinted(lightDiffuse, wanted), tinted(lightAmbient, wanted));
        colour = wanted;
    }
    const bool wantCulling = !material.description.doubleSided;
    if (wantCulling != culling) {
        if (wantCulling) {
            glEnable(glc::GL_CULL_FACE);
        } else {
            glDisable(glc::GL_CULL_FACE);
        }
        culling = wantCulling;
    }
}
