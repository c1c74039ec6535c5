// The flat-colour program the viewer's own marks are drawn with (grid, axes, edges, text):
// a position through one matrix, every fragment in one colour.
#pragma once

#include "gl/GlObject.h"
#include "math/Mat4.h"
#include "math/Vec3.h"

class GlDevice;
class LoadFailure;

// The position's input, the one every vertex array drawn with it points at its positions.
inline constexpr GLuint overlayPositionInput = 0;

class OverlayShader {
public:
    // Compiled from the sources in the program; on failure why says which stage refused.
    bool initialize(const GlDevice& device, LoadFailure& why);
    void shutdown() { program = {}; }
    bool ready() const { return program.get() != 0; }

    // Makes the program current.
    void use() const;
    // The whole placement, world then view then projection in the program's row-vector order.
    void uploadMatrix(const Mat4& placement) const;
    void uploadColour(Vec3 colour) const;

private:
    const GlDevice* device = nullptr;
    GlProgram program;
    GLint matrixLocation = -1;
    GLint colourLocation = -1;
};
