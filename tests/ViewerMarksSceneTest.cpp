// The viewer's own marks on the program's cube as the renderer draws them: the grid under it,
// the axes in their colours, the edges over its faces, lines of text in the corner; and a
// picture with none of them on exactly as it was, before and after they were shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gl/FramePixels.h"
#include "scene/BitmapFont.h"
#include "scene/GridAndAxes.h"
#include "scene/OverlayText.h"
#include "scene/SceneRenderer.h"
#include "tests/support/StartedScene.h"

using namespace testing_support;

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb pixelAt(const FramePixels& frame, int x, int y) {
    const unsigned char* p = &frame.rgb[(std::size_t(y) * frame.width + x) * 3];
    return {p[0], p[1], p[2]};
}

bool near(const Rgb& p, Vec3 colour) {
    return std::abs(p.r - colour.x * 255.0f) <= 8 && std::abs(p.g - colour.y * 255.0f) <= 8 &&
           std::abs(p.b - colour.z * 255.0f) <= 8;
}

// The pixels where two frames of the same size differ.
struct Change {
    int x, y;
};
std::vector<Change> changes(const FramePixels& before, const FramePixels& after) {
    std::vector<Change> changed;
    for (int y = 0; y < before.height; ++y) {
        for (int x = 0; x < before.width; ++x) {
            if (!(pixelAt(before, x, y) == pixelAt(after, x, y))) changed.push_back({x, y});
        }
    }
    return changed;
}

using ViewerMarks = StartedScene;

TEST_F(ViewerMarks, WithNoneOnThePictureIsAsItWasBeforeAndAfter) {
    const FramePixels plain = frameAt(0.6f);
    scene.showGrid(true);
    scene.showAxes(true);
    scene.showEdges(true);
    scene.showText({"cube.txt  12 triangles"});
    const FramePixels marked = frameAt(0.6f);
    EXPECT_FALSE(changes(plain, marked).empty());
    scene.showGrid(false);
    scene.showAxes(false);
    scene.showEdges(false);
    scene.showText({});
    const FramePixels after = frameAt(0.6f);
    EXPECT_EQ(after.rgb, plain.rgb);
}

// Seen level, the floor under the cube lies below the eye: every line of the grid below the
// frame's middle, in the grid's grey, and some of it in front of the cube's lowest edge.
TEST_F(ViewerMarks, TheGridLiesUnderTheModel) {
    const FramePixels plain = frameAt(0.0f);
    scene.showGrid(true);
    const FramePixels marked = frameAt(0.0f);
    const std::vector<Change> changed = changes(plain, marked);
    ASSERT_GT(changed.size(), 500u);
    int grey = 0;
    for (const Change& c : changed) {
        EXPECT_GT(c.y, marked.height / 2) << c.x << "," << c.y;
        grey += near(pixelAt(marked, c.x, c.y), GridAndAxes::gridColour);
    }
    EXPECT_GT(grey, static_cast<int>(changed.size()) * 9 / 10);
    // The line under the cube's centre runs down from the cube towards the viewer.
    bool underCentre = false;
    for (int y = marked.height / 2; y < marked.height; ++y) {
        underCentre |= near(pixelAt(marked, marked.width / 2, y), GridAndAxes::gridColour);
    }
    EXPECT_TRUE(underCentre);
}

// x to the right of the centre in red and y above it in green, seen straight on; turned a
// quarter about the vertical, z across the frame in blue.
TEST_F(ViewerMarks, TheAxesShowInTheirColours) {
    scene.showAxes(true);
    const FramePixels front = frameAt(0.0f);
    const int cx = front.width / 2, cy = front.height / 2;
    int red = 0, green = 0, misplaced = 0;
    for (int y = 0; y < front.height; ++y) {
        for (int x = 0; x < front.width; ++x) {
            const Rgb p = pixelAt(front, x, y);
            if (near(p, GridAndAxes::xColour)) {
                ++red;
                misplaced += x <= cx || std::abs(y - cy) > 2;
            }
            if (near(p, GridAndAxes::yColour)) {
                ++green;
                misplaced += y >= cy || std::abs(x - cx) > 2;
            }
        }
    }
    EXPECT_GT(red, 20);
    EXPECT_GT(green, 20);
    EXPECT_EQ(misplaced, 0);

    scene.orbit(static_cast<int>(90.0f / OrbitView::degreesPerPixel), 0);
    const FramePixels side = frameAt(0.0f);
    int blue = 0;
    for (int x = 0; x < side.width; ++x) {
        for (int y = cy - 2; y <= cy + 2; ++y)
            blue += near(pixelAt(side, x, y), GridAndAxes::zColour);
    }
    EXPECT_GT(blue, 20);
}

// Turned so that two lit faces show: the edges change only pixels of the cube (and at its
// outline its next), each over a face to a darker one, across each face's diagonal too.
TEST_F(ViewerMarks, EdgesAreDarkerLinesOverTheFaces) {
    const FramePixels plain = frameAt(0.6f);
    scene.showEdges(true);
    const FramePixels marked = frameAt(0.6f);
    const std::vector<Change> changed = changes(plain, marked);
    ASSERT_GT(changed.size(), 200u);
    // A line's pixels and a face's differ at the outline by a pixel at most.
    auto onCube = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (!(pixelAt(plain, x + dx, y + dy) == Rgb{0, 0, 0})) return true;
            }
        }
        return false;
    };
    int overFace = 0, darker = 0;
    for (const Change& c : changed) {
        EXPECT_TRUE(onCube(c.x, c.y)) << "off the cube at " << c.x << "," << c.y;
        const Rgb before = pixelAt(plain, c.x, c.y);
        const Rgb after = pixelAt(marked, c.x, c.y);
        if (before == Rgb({0, 0, 0})) continue;
        ++overFace;
        darker += after.r + after.g + after.b < before.r + before.g + before.b;
    }
    EXPECT_GT(overFace, 200);
    EXPECT_EQ(darker, overFace);
    // A diagonal crosses the middle of each face, not only its outline.
    const int cy = marked.height / 2;
    int acrossMiddleRow = 0;
    for (const Change& c : changed) acrossMiddleRow += std::abs(c.y - cy) <= 1;
    EXPECT_GE(acrossMiddleRow, 4);
}

// A line of text: in white, exactly the font's pixels at the frame's scale, all in the top
// left corner, over the shadow that follows it down and to the right.
TEST_F(ViewerMarks, TextWritesTheFontsPixelsInTheCorner) {
    const FramePixels plain = frameAt(0.0f);
    const std::string written = "Torvex 12,345 fps";
    scene.showText({written});
    const FramePixels marked = frameAt(0.0f);
    const int scale = textScale(marked.height);
    int setPixels = 0;
    for (const char c : written) {
        for (int y = 0; y < bitmapFont::glyphHeight; ++y) {
            for (int x = 0; x < bitmapFont::glyphWidth; ++x)
                setPixels += bitmapFont::pixelSet(c, x, y);
        }
    }
    int white = 0;
    const int right = 8 + static_cast<int>(written.size()) * 6 * scale + scale;
    const int bottom = 8 + 7 * scale + scale;
    for (const Change& c : changes(plain, marked)) {
        EXPECT_LT(c.x, right);
        EXPECT_LT(c.y, bottom);
        white += pixelAt(marked, c.x, c.y) == Rgb({255, 255, 255});
    }
    EXPECT_EQ(white, setPixels * scale * scale);
    EXPECT_GT(setPixels, 40);
}

}  // namespace
