// A part's material as the renderer binds it: what the file says of it.
#pragma once

#include "import/ImportedModel.h"
#include "math/Vec4.h"

struct Material {
    // Every property the file gave (metallic-roughness, normal, occlusion, emissive, alpha,
    // samplers), for the shading that uses them.
    ModelMaterial description;
    Vec4 baseColor() const {
        const float* c = description.baseColor;
        return {c[0], c[1], c[2], c[3]};
    }
};
