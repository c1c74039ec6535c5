// The viewer's shading's state for a part, changed only where it differs.
#include "scene/PbrBinding.h"

#include "gl/GlConstants.h"
#include "gl/GlDevice.h"
#include "scene/Material.h"

using namespace glc;

// The studio's reflections on their unit for the frame's parts, read across a face's edge
// from the face beside it so that no seam shows in a polished metal.
PbrBinding::PbrBinding(const GlDevice& glDevice, const PbrShader& pbrShader)
    : device(glDevice), shader(pbrShader) {
    const GlEntryPoints& gl = device.gl();
    gl.glActiveTexture(GL_TEXTURE0 + pbrUnit::studio);
    glBindTexture(GL_TEXTURE_CUBE_MAP, shader.getReflections());
    gl.glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
}

PbrBinding::~PbrBinding() {
    const GlEntryPoints& gl = device.gl();
    glDisable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    gl.glActiveTexture(GL_TEXTURE0 + pbrUnit::studio);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    if (!culling) glEnable(GL_CULL_FACE);
    if (blending) endBlending();
    for (int unit = pbrUnit::count - 1; unit >= 0; --unit) {
        if (bound.samplers[unit] != 0) gl.glBindSampler(static_cast<GLuint>(unit), 0);
        if (unit != 0 && bound.textures[unit] != 0) {
            gl.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_2D, 0);
        }
    }
    gl.glActiveTexture(GL_TEXTURE0);
}

void PbrBinding::bind(const Material& wanted, const ShadedMaps& maps) {
    const GlEntryPoints& gl = device.gl();
    int wantedMask = 0;
    for (int unit = 0; unit < pbrUnit::count; ++unit) {
        if (maps.textures[unit] != 0) wantedMask |= 1 << unit;
        // Bound at each part whose maps differ; unit 0 every time, as the written binding
        // does, so that a texture bound since by another is never left in its place.
        if (maps.textures[unit] != bound.textures[unit] || (unit == 0 && material == nullptr)) {
            gl.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_2D, maps.textures[unit]);
            bound.textures[unit] = maps.textures[unit];
        }
        if (maps.samplers[unit] != bound.samplers[unit]) {
            gl.glBindSampler(static_cast<GLuint>(unit), maps.samplers[unit]);
            bound.samplers[unit] = maps.samplers[unit];
        }
    }
    if (&wanted != material || wantedMask != mask) {
        const ModelMaterial& description = wanted.description;
        float rows[pbrUnit::count * 6];
        int sets = 0;
        for (int unit = 0; unit < pbrUnit::count; ++unit) {
            const ModelTextureRef& ref = mapOf(description, unit);
            for (int i = 0; i < 6; ++i) rows[6 * unit + i] = ref.transform[i];
            if (ref.texCoord == 1) sets |= 1 << unit;
        }
        shader.uploadMaterial(description, wantedMask, sets, rows);
        material = &wanted;
        mask = wantedMask;
    }
    const bool wantCulling = !wanted.description.doubleSided;
    if (wantCulling != culling) {
        if (wantCulling) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
        culling = wantCulling;
    }
}

void PbrBinding::bindFaceless(bool wanted) {
    if (faceless == (wanted ? 1 : 0)) return;
    shader.uploadFaceless(wanted);
    faceless = wanted ? 1 : 0;
}

void PbrBinding::beginBlending() {
    glEnable(GL_BLEND);
    device.gl().glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    blending = true;
}

void PbrBinding::endBlending() {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    blending = false;
}
