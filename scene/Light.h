// The scene's one directional light: where it shines and in what colours.
#pragma once

#include "math/Vec3.h"
#include "math/Vec4.h"

// Carries the light's values from the setters to whoever reads them for drawing; the getters
// return copies, so a change has to go through a setter.
class Light {
public:
    void setDiffuseColor(float red, float green, float blue, float alpha) {
        diffuseColor = {red, green, blue, alpha};
    }
    // Stored as given, not normalized: {0, 0, 2} comes back with length 2.
    void setDirection(float x, float y, float z) { direction = {x, y, z}; }
    void setAmbientLight(float red, float green, float blue, float alpha) {
        ambientColor = {red, green, blue, alpha};
    }

    Vec4 getDiffuseColor() const { return diffuseColor; }
    Vec3 getDirection() const { return direction; }
    Vec4 getAmbientLight() const { return ambientColor; }

private:
    Vec4 diffuseColor = {};
    Vec3 direction = {};
    Vec4 ambientColor = {};
};
