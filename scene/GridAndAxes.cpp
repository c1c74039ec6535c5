// The grid's and the axes' lines, and their one buffer.
#include "scene/GridAndAxes.h"

#include <algorithm>
#include <cmath>

#include "gl/GlConstants.h"
#include "gl/GlDevice.h"
#include "scene/OverlayShader.h"

using namespace glc;

namespace {

// A model of no size still gets a grid of some size.
constexpr float smallestRadius = 1e-6f;
// The most lines either way, however the radius and the step fall.
constexpr int mostLinesEachSide = 20;

}  // namespace

// Rounds a quarter of the radius to 1, 2 or 5 times a power of ten. A radius of 10 wants 2.5, so
// the power is 1 and the step is 2. The radius is raised to smallestRadius first, as the logarithm
// of zero has no finite value.
float gridStep(float radius) {
    const double wanted = std::max(radius, smallestRadius) / 4.0;
    const double power = std::pow(10.0, std::floor(std::log10(wanted)));
    for (const double multiple : {1.0, 2.0, 5.0}) {
        // The 0.75 lets a round step fall a little short of the wanted one: 2 passes for 2.5,
        // since 2.5 * 0.75 is 1.875.
        if (multiple * power >= wanted * 0.75) return static_cast<float>(multiple * power);
    }
    // Reached when even 5 falls short: a wanted 7.5 needs at least 5.625, so the step becomes 10.
    return static_cast<float>(10.0 * power);
}

GridLines gridLines(float radius, float floorHeight) {
    GridLines grid;
    grid.step = gridStep(radius);
    // Enough whole steps to cover twice the radius: radius 10 with step 2 gives 10 lines each side
    // and a reach of 20.
    const int each =
        std::min(mostLinesEachSide,
                 static_cast<int>(std::ceil(2.0f * std::max(radius, smallestRadius) / grid.step)));
    const float reach = static_cast<float>(each) * grid.step;
    // Both ends are included, so there are 2 * each + 1 lines each way, one through the centre.
    // With each at 10 that makes 84 vertices.
    for (int k = -each; k <= each; ++k) {
        const float at = static_cast<float>(k) * grid.step;
        grid.ends.push_back({at, floorHeight, -reach});
        grid.ends.push_back({at, floorHeight, reach});
        grid.ends.push_back({-reach, floorHeight, at});
        grid.ends.push_back({reach, floorHeight, at});
    }
    return grid;
}

// Two vertices an axis, in the order x, y, z, which drawAxes relies on to match its colours.
std::vector<Vec3> axisLines(float radius) {
    const float length = 1.5f * std::max(radius, smallestRadius);
    return {{0.0f, 0.0f, 0.0f},   {length, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f},
            {0.0f, length, 0.0f}, {0.0f, 0.0f, 0.0f},   {0.0f, 0.0f, length}};
}

void GridAndAxes::build(const GlDevice& glDevice, float radius, float floorHeight) {
    device = &glDevice;
    std::vector<Vec3> ends = gridLines(radius, floorHeight).ends;
    // Counted before the axes are appended, so it is both the grid's vertex count and the index of
    // the first axis vertex.
    gridVertices = static_cast<int>(ends.size());
    const std::vector<Vec3> axes = axisLines(radius);
    ends.insert(ends.end(), axes.begin(), axes.end());

    const GlEntryPoints& gl = glDevice.gl();
    // The GL objects are made once; a later build refills the same buffer.
    if (vertexArray.get() == 0) {
        vertexArray = makeGlObject<glKind::VertexArray>(gl);
        vertexBuffer = makeGlObject<glKind::Buffer>(gl);
    }
    gl.glBindVertexArray(vertexArray.get());
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer.get());
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ends.size() * sizeof(Vec3)),
                    ends.data(), GL_STATIC_DRAW);
    gl.glEnableVertexAttribArray(overlayPositionInput);
    // The vertex array records the buffer bound at this call, so vertexBuffer must be bound by
    // now.
    gl.glVertexAttribPointer(overlayPositionInput, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
}

// Leaves the draws doing nothing until build is called again.
void GridAndAxes::release() {
    vertexBuffer = {};
    vertexArray = {};
    gridVertices = 0;
}

void GridAndAxes::drawGrid(const OverlayShader& shader, const Mat4& placement) const {
    if (vertexArray.get() == 0) return;
    device->gl().glBindVertexArray(vertexArray.get());
    shader.uploadMatrix(placement);
    shader.uploadColour(gridColour);
    glDrawArrays(GL_LINES, 0, gridVertices);
}

void GridAndAxes::drawAxes(const OverlayShader& shader, const Mat4& placement) const {
    if (vertexArray.get() == 0) return;
    device->gl().glBindVertexArray(vertexArray.get());
    shader.uploadMatrix(placement);
    const Vec3 colours[] = {xColour, yColour, zColour};
    for (int axis = 0; axis < 3; ++axis) {
        shader.uploadColour(colours[axis]);
        // With 84 grid vertices, the axes start at 84, 86 and 88.
        glDrawArrays(GL_LINES, gridVertices + 2 * axis, 2);
    }
}
