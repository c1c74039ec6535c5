// Binding a part's material for its draw, in one place: its texture on unit 0, its colour
// into the light's, its sides; and only what differs from the part drawn before it.
#pragma once

#include "math/Vec4.h"

class GlDevice;
class LightShader;
class Texture;
struct Material;

class MaterialBinding {
public:
    // For one frame, after the frame's values went up: the light's colours as uploaded.
    MaterialBinding(const GlDevice& device, const LightShader& shader, const Vec4& diffuse,
                    const Vec4& ambient);
    // Puts the state between frames back: back faces culled.
    ~MaterialBinding();
    MaterialBinding(const MaterialBinding&) = delete;
    MaterialBinding& operator=(const MaterialBinding&) = delete;

    // The material, with the base-colour texture its part samples (the material's own
    // picture, one the user put in its place, or the white texel).
    void bind(const Material& material, const Texture& baseColor);

private:
    const GlDevice& device;
    const LightShader& shader;
    Vec4 lightDiffuse;
    Vec4 lightAmbient;
    // The colour uploaded last: the light's own until a tinted part changes it.
    Vec4 colour = {1.0f, 1.0f, 1.0f, 1.0f};
    bool culling = true;
};
