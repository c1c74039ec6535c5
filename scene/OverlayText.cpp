// The text's squares, their buffer and their draw.
#include "scene/OverlayText.h"

#include <algorithm>

#include "gl/GlConstants.h"
#include "gl/GlDevice.h"
#include "math/Mat4.h"
#include "scene/BitmapFont.h"
#include "scene/OverlayShader.h"

using namespace glc;

namespace {

// Counted in target pixels and not multiplied by the scale, so the margin stays 8 while the cells
// grow.
constexpr int marginPixels = 8;
// A glyph's cell: its pixels and one column and two rows between it and its neighbours.
constexpr int cellWidth = bitmapFont::glyphWidth + 1;
constexpr int cellHeight = bitmapFont::glyphHeight + 2;

// Pixels from the top left, to the clip space of a target of this size.
Mat4 pixelPlacement(int width, int height, float shift) {
    // Laid out for row vectors, so the translation sits in elements 12 and 13. On a target 800
    // wide, x = 8 becomes 8 * 2 / 800 - 1 = -0.98. The negative y factor turns rows counted
    // downwards into clip space's upward y, and a positive shift moves everything that many pixels
    // right and down.
    Mat4 m = {};
    m.m[0] = 2.0f / static_cast<float>(width);
    m.m[5] = -2.0f / static_cast<float>(height);
    m.m[10] = 1.0f;
    m.m[12] = -1.0f + shift * m.m[0];
    m.m[13] = 1.0f + shift * m.m[5];
    m.m[15] = 1.0f;
    return m;
}

}  // namespace

int textScale(int targetHeight) {
    // Whole division keeps each font pixel a whole number of target pixels: 1079 rows still give
    // 2, 1080 give 3, and 200 would give 0 but for the floor.
    return std::max(1, targetHeight / 360);
}

std::vector<Vec3> textTriangles(const std::vector<std::string>& lines, int scale) {
    std::vector<Vec3> corners;
    const float s = static_cast<float>(scale);
    // Lines and characters past the capacities are dropped, not wrapped. An empty line adds no
    // corners but still takes up its row.
    const std::size_t lineCount = std::min(lines.size(), overlayLineCapacity);
    for (std::size_t row = 0; row < lineCount; ++row) {
        const std::string& line = lines[row];
        const std::size_t length = std::min(line.size(), overlayLineLength);
        const float top =
            static_cast<float>(marginPixels) + static_cast<float>(row) * cellHeight * s;
        for (std::size_t column = 0; column < length; ++column) {
            const float left =
                static_cast<float>(marginPixels) + static_cast<float>(column) * cellWidth * s;
            for (int y = 0; y < bitmapFont::glyphHeight; ++y) {
                for (int x = 0; x < bitmapFont::glyphWidth; ++x) {
                    if (!bitmapFont::pixelSet(line[column], x, y)) continue;
                    const float x0 = left + static_cast<float>(x) * s, x1 = x0 + s;
                    const float y0 = top + static_cast<float>(y) * s, y1 = y0 + s;
                    corners.insert(corners.end(), {{x0, y0, 0.0f},
                                                   {x1, y0, 0.0f},
                                                   {x1, y1, 0.0f},
                                                   {x0, y0, 0.0f},
                                                   {x1, y1, 0.0f},
                                                   {x0, y1, 0.0f}});
                }
            }
        }
    }
    return corners;
}

// Makes no GL call: it only marks the buffer stale, and the next draw rebuilds it. Setting equal
// lines again costs no upload.
void OverlayText::setLines(std::vector<std::string> lines) {
    if (lines == shown) return;
    shown = std::move(lines);
    uploaded = false;
}

// The shader must already be current, since the uniform uploads below go to the current program
// and nothing here calls use().
void OverlayText::draw(const GlDevice& device, const OverlayShader& shader, int targetWidth,
                       int targetHeight) {
    if (shown.empty() || targetWidth <= 0 || targetHeight <= 0) return;
    const GlEntryPoints& gl = device.gl();
    const int scale = textScale(targetHeight);
    // A resize that leaves the scale alone needs only a new matrix, because the corners are kept
    // in pixels.
    if (!uploaded || scale != uploadedScale) {
        const std::vector<Vec3> corners = textTriangles(shown, scale);
        if (vertexArray.get() == 0) {
            vertexArray = makeGlObject<glKind::VertexArray>(gl);
            vertexBuffer = makeGlObject<glKind::Buffer>(gl);
            gl.glBindVertexArray(vertexArray.get());
            gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer.get());
            gl.glEnableVertexAttribArray(overlayPositionInput);
            // The vertex array records the buffer bound at this call, so the buffer is bound
            // first. Later uploads refill the same buffer and the pointer stays good.
            gl.glVertexAttribPointer(overlayPositionInput, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3),
                                     nullptr);
        }
        // The array buffer binding is not part of the vertex array's state, so a later upload has
        // to bind it again.
        gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer.get());
        gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(Vec3)),
                        corners.data(), GL_DYNAMIC_DRAW);
        vertexCount = static_cast<int>(corners.size());
        uploaded = true;
        uploadedScale = scale;
    }
    // Lines with no set pixel end here, before any drawing state is changed.
    if (vertexCount == 0) return;
    // The squares face either way in pixels from the top, and lie over everything drawn.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    gl.glBindVertexArray(vertexArray.get());
    const struct {
        float shift;
        Vec3 colour;
    } passes[] = {{static_cast<float>(scale), shadowColour}, {0.0f, textColour}};
    // The shadow goes first, one font pixel right and down; with no depth test the text then
    // covers it.
    for (const auto& pass : passes) {
        shader.uploadMatrix(pixelPlacement(targetWidth, targetHeight, pass.shift));
        shader.uploadColour(pass.colour);
        glDrawArrays(GL_TRIANGLES, 0, vertexCount);
    }
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
}

// The lines are kept, so a later draw makes the objects again and uploads the same text.
void OverlayText::release() {
    vertexBuffer = {};
    vertexArray = {};
    uploaded = false;
    vertexCount = 0;
}
