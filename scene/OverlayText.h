// Lines of text over the frame's top left corner, in the program's own bitmap font: the
// squares of its pixels worked out on the CPU and drawn as triangles, with a dark shadow so
// that they read over a light model as over the background.
#pragma once

#include <string>
#include <vector>

#include "gl/GlObject.h"
#include "math/Vec3.h"

class GlDevice;
class OverlayShader;

// What is written is bounded, whatever a file's name holds.
inline constexpr std::size_t overlayLineCapacity = 40;
inline constexpr std::size_t overlayLineLength = 160;

// How many screen pixels a font pixel takes on a target this many pixels high: 2 at 720 rows,
// never less than 1.
int textScale(int targetHeight);
// The corners of the squares of the set pixels, two triangles (six corners) a square, in
// pixels from the top left, x right and y down: each line below the one before, from a margin.
std::vector<Vec3> textTriangles(const std::vector<std::string>& lines, int scale);

class OverlayText {
public:
    static constexpr Vec3 textColour = {1.0f, 1.0f, 1.0f};
    static constexpr Vec3 shadowColour = {0.0f, 0.0f, 0.0f};

    // The lines to write from now on; none writes nothing.
    void setLines(std::vector<std::string> lines);
    const std::vector<std::string>& lines() const { return shown; }
    // Over whatever was drawn on a target of this size, without depth.
    void draw(const GlDevice& device, const OverlayShader& shader, int targetWidth,
              int targetHeight);
    void release();

private:
    std::vector<std::string> shown;
    // The triangles uploaded, for these lines at this scale.
    bool uploaded = false;
    int uploadedScale = 0;
    int vertexCount = 0;
    GlVertexArray vertexArray;
    GlBuffer vertexBuffer;
};
