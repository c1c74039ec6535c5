// Binding a part's material for the viewer's shading: its maps on their units with their
// samplers, its factors, its sides, and the blending of see-through parts; only what differs
// from the part before, and the state between frames put back after.
#pragma once

#include "platform/win32.h"
#include "scene/PbrShader.h"

class GlDevice;
struct Material;

// What a part samples: on each unit a texture (0 for none) and a sampler object (0: the
// texture's own filters and wrap).
struct ShadedMaps {
    GLuint textures[pbrUnit::count] = {};
    GLuint samplers[pbrUnit::count] = {};
};

class PbrBinding {
public:
    PbrBinding(const GlDevice& device, const PbrShader& shader);
    // Back faces culled, no blending, depth written, no sampler on any unit, no cube map
    // bound, unit 0 active.
    ~PbrBinding();
    PbrBinding(const PbrBinding&) = delete;
    PbrBinding& operator=(const PbrBinding&) = delete;

    void bind(const Material& material, const ShadedMaps& maps);
    // Whether the part draws lines or points rather than triangles.
    void bindFaceless(bool faceless);
    // The see-through parts, drawn last, far to near: blended over what is drawn, leaving the
    // depth as the solid parts left it.
    void beginBlending();
    void endBlending();

private:
    const GlDevice& device;
    const PbrShader& shader;
    const Material* material = nullptr;
    int mask = -1;
    ShadedMaps bound;
    // -1 until the first part says.
    int faceless = -1;
    bool culling = true;
    bool blending = false;
};
