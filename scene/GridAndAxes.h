// The grid on the floor under the model and the axes through the point it turns about: their
// lines worked out from the model's sphere, and the buffer they are drawn from.
#pragma once

#include <vector>

#include "gl/GlObject.h"
#include "math/Mat4.h"
#include "math/Vec3.h"

class GlDevice;
class OverlayShader;

// The lines' ends, two a line, in the frame the model is drawn in before its turn (its centre,
// or the origin of the mesh text, at the origin).
struct GridLines {
    std::vector<Vec3> ends;
    float step = 1.0f;  // between neighbouring lines
};

// The spacing of the grid for a model of this radius: 1, 2 or 5 times a power of ten, near a
// quarter of the radius, so that a few lines fall under any model.
float gridStep(float radius);
// A square of lines in the horizontal plane at floorHeight, under the model's centre, reaching
// twice the radius out on every side; the centre lines pass under the centre.
GridLines gridLines(float radius, float floorHeight);
// The three axes from the origin, x, y and z in that order, each 1.5 radii long: past the
// sphere, so that each shows outside a solid model.
std::vector<Vec3> axisLines(float radius);

class GridAndAxes {
public:
    // The axes' colours: x red, y green, z blue.
    static constexpr Vec3 xColour = {0.95f, 0.2f, 0.2f};
    static constexpr Vec3 yColour = {0.2f, 0.85f, 0.2f};
    static constexpr Vec3 zColour = {0.25f, 0.4f, 1.0f};
    // Light enough to show on the grey and the black backgrounds, dim beside the model.
    static constexpr Vec3 gridColour = {0.6f, 0.6f, 0.6f};

    // The lines for a model of this radius with its floor at floorHeight, made afresh.
    void build(const GlDevice& device, float radius, float floorHeight);
    void release();
    // Drawn through placement (view then projection), with the depth test the model has.
    void drawGrid(const OverlayShader& shader, const Mat4& placement) const;
    void drawAxes(const OverlayShader& shader, const Mat4& placement) const;

private:
    const GlDevice* device = nullptr;
    GlVertexArray vertexArray;
    GlBuffer vertexBuffer;
    int gridVertices = 0;
};
