// The scene as a viewer changes it, on the program's real context: the frame read back
// is the one presented, a resized window keeps the model centred and undistorted, and
// another model or picture opened replaces what is shown, or on failure leaves every
// pixel as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "gl/DisplayColour.h"
#include "gl/FramePixels.h"
#include "gl/OffscreenTarget.h"
#include "scene/SceneFiles.h"
#include "scene/SceneRenderer.h"
#include "scene/SceneTexts.h"
#include "tests/import/ModelFixtures.h"
#include "tests/support/DataTree.h"
#include "tests/support/GlSession.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/StartedScene.h"

using namespace testing_support;

namespace {

// Opening a file in the scene, with the words a caption would say of it.
bool openModelIn(SceneRenderer& scene, const char* path, LoadFailure& why) {
    SceneFailure failure;
    const bool opened = scene.openModel(path, failure);
    why = opened ? LoadFailure{} : failure.reasonFor(path);
    return opened;
}

bool openTextureIn(SceneRenderer& scene, const char* path, LoadFailure& why) {
    SceneFailure failure;
    const bool opened = scene.openTexture(path, failure);
    why = opened ? LoadFailure{} : failure.reasonFor(path);
    return opened;
}

constexpr float eighthTurn = 0.78539816f;

// The written cube as an OBJ of its own, each face with its picture's corners, or with
// no texture coordinates at all.
std::string objCube(bool withTexCoords) {
    std::string obj =
        "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n";
    const int faces[6][4] = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 5, 8, 4},
                             {2, 3, 7, 6}, {1, 2, 6, 5}, {4, 8, 7, 3}};
    if (withTexCoords) obj += "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
    for (const auto& face : faces) {
        obj += "f";
        for (int corner = 0; corner < 4; ++corner) {
            obj += " " + std::to_string(face[corner]);
            if (withTexCoords) obj += "/" + std::to_string(corner + 1);
        }
        obj += "\n";
    }
    return obj;
}

// A picture of one colour.
std::string solidPng(unsigned char r, unsigned char g, unsigned char b) {
    std::vector<unsigned char> rgba;
    for (int pixel = 0; pixel < 16; ++pixel) rgba.insert(rgba.end(), {r, g, b, 255});
    const std::vector<unsigned char> png = model_fixtures::encodePicture("png", 4, 4, rgba);
    return std::string(png.begin(), png.end());
}

struct Box {
    int left, top, right, bottom;  // right and bottom one past the last lit pixel
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// What a model of one's own stands on, and the mesh text.
constexpr DisplayColour grey = SceneRenderer::fittedBackground;
constexpr DisplayColour black = {};

// A pixel of the model: apart from the background it stands on.
bool lit(const FramePixels& frame, int x, int y, DisplayColour background = black) {
    const unsigned char* p = &frame.rgb[(std::size_t(y) * frame.width + x) * 3];
    return std::abs(p[0] - background.r) > 4 || std::abs(p[1] - background.g) > 4 ||
           std::abs(p[2] - background.b) > 4;
}

Box litBox(const FramePixels& frame, DisplayColour background = black) {
    Box box = {frame.width, frame.height, 0, 0};
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (!lit(frame, x, y, background)) continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                   std::max(box.bottom, y + 1)};
        }
    }
    return box;
}

struct Mean {
    double r, g, b;
};

struct Rgb8 {
    int r, g, b;
    bool operator==(const Rgb8&) const = default;
};

void PrintTo(const Rgb8& c, std::ostream* out) {
    *out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The mean colour of the square of side 2 * half about the frame's centre.
Mean centreColour(const FramePixels& frame, int half = 20) {
    Mean sum = {0, 0, 0};
    int count = 0;
    for (int y = frame.height / 2 - half; y < frame.height / 2 + half; ++y) {
        for (int x = frame.width / 2 - half; x < frame.width / 2 + half; ++x) {
            const unsigned char* p = &frame.rgb[(std::size_t(y) * frame.width + x) * 3];
            sum = {sum.r + p[0], sum.g + p[1], sum.b + p[2]};
            ++count;
        }
    }
    return {sum.r / count, sum.g / count, sum.b / count};
}

// The program's own data in a tree of its own, the context, and the scene started on it.
using ViewerScene = StartedScene;

TEST_F(ViewerScene, TheFrameReadBackIsTheOnePresented) {
    probe::captureFrames(true);
    scene.orbit(40, -25);
    for (const float angle : {0.0f, 1.3f}) {
        SCOPED_TRACE(angle);
        scene.render(angle);
        const probe::Frame& shown = probe::lastFrame();
        const FramePixels read = frameAt(angle);
        ASSERT_EQ(read.width, shown.width);
        ASSERT_EQ(read.height, shown.height);
        std::size_t differing = 0;
        for (std::size_t pixel = 0; pixel < std::size_t(read.width) * read.height; ++pixel) {
            for (std::size_t c = 0; c < 3; ++c) {
                differing += read.rgb[3 * pixel + c] != shown.rgba[4 * pixel + c];
            }
        }
        EXPECT_EQ(differing, 0u);
        EXPECT_GT(litBox(read).width(), 0) << "nothing was drawn";
    }
}

// Unturned, the cube shows its front face alone: a square, the size the lens gives a
// face nine units off at that height, in the middle of the window, whatever its shape.
TEST_F(ViewerScene, AResizedWindowKeepsTheCubeSquareAndCentred) {
    struct Size {
        int width, height;
    };
    const int screenWidth = gl->glDevice()->getViewportWidth();
    const int screenHeight = gl->glDevice()->getViewportHeight();
    const Size sizes[] = {{screenWidth, screenHeight},
                          {screenWidth, screenHeight / 2},
                          {screenWidth / 3, screenHeight},
                          {301, 217}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        scene.resize(size.width, size.height);
        const FramePixels frame = frameAt(0.0f);
        ASSERT_EQ(frame.width, size.width);
        ASSERT_EQ(frame.height, size.height);
        const Box box = litBox(frame);
        const double side = size.height / 2.0 / 9.0 / 0.41421356 * 2.0;  // tan(pi / 8)
        EXPECT_NEAR(box.width(), side, 2.0);
        EXPECT_NEAR(box.height(), side, 2.0);
        EXPECT_NEAR((box.left + box.right) / 2.0, size.width / 2.0, 1.0);
        EXPECT_NEAR((box.top + box.bottom) / 2.0, size.height / 2.0, 1.0);
    }
    // Minimised: nothing changes.
    scene.resize(0, 0);
    EXPECT_EQ(frameAt(0.0f).width, 301);
}

// A model of one's own is fitted to the window's shape now, not the first one: a window turned
// to portrait keeps it whole at once, a view zoomed in stays as much nearer, and a reset gives
// the fitted view.
TEST_F(ViewerScene, AModelOfOnesOwnIsFittedToTheResizedWindow) {
    data->write("white.obj", objCube(false));
    LoadFailure why;
    ASSERT_TRUE(openModelIn(scene, "white.obj", why)) << why.text();
    const int width = gl->glDevice()->getViewportWidth() / 3;
    const int height = gl->glDevice()->getViewportHeight();
    const int wideWidth = litBox(frameAt(0.0f), grey).width();
    scene.resize(width, height);
    const Box fitted = litBox(frameAt(0.0f), grey);
    EXPECT_LT(fitted.width(), width * 0.9) << "still framed for the wide window";
    EXPECT_NEAR((fitted.left + fitted.right) / 2.0, width / 2.0, 1.0);
    scene.zoom(240);
    const int zoomed = litBox(frameAt(0.0f), grey).width();
    EXPECT_GT(zoomed, fitted.width());
    scene.resetView();
    EXPECT_EQ(litBox(frameAt(0.0f), grey).width(), fitted.width());
    // Back to the wide window: the model as large as it first was.
    scene.resize(width * 3, height);
    EXPECT_NEAR(litBox(frameAt(0.0f), grey).width(), wideWidth, 2);
}

// The start's own picture again, through every way back: nothing moved, or a reset.
TEST_F(ViewerScene, AResetGivesBackTheFirstPictureExactly) {
    const FramePixels first = frameAt(eighthTurn);
    EXPECT_TRUE(scene.isViewAtStart());
    scene.orbit(50, 30);
    scene.zoom(240);
    scene.pan(-30, 12);
    scene.turnStep(1, -1);
    EXPECT_FALSE(scene.isViewAtStart());
    EXPECT_NE(frameAt(eighthTurn).rgb, first.rgb);
    scene.resetView();
    EXPECT_TRUE(scene.isViewAtStart());
    EXPECT_EQ(frameAt(eighthTurn).rgb, first.rgb);
}

TEST_F(ViewerScene, AnotherModelReplacesTheCubeFramedAfresh) {
    data->write("red.obj", "mtllib red.mtl\nusemtl red\n" + objCube(false));
    data->write("red.mtl", "newmtl red\nKd 1 0 0\n");
    scene.orbit(100, 0);
    scene.zoom(-360);
    LoadFailure why;
    ASSERT_TRUE(openModelIn(scene, data->pathOf("red.obj").c_str(), why)) << why.text();
    EXPECT_TRUE(why.empty());
    EXPECT_TRUE(scene.isViewAtStart());
    const FramePixels frame = frameAt(eighthTurn);
    const Mean centre = centreColour(frame);
    EXPECT_GT(centre.r, 40.0);
    EXPECT_LT(centre.g + centre.b, centre.r / 4);
    // Framed: the model's sphere takes its share of the window's height. Seen from a little
    // above, its nearer lower edge comes out larger than its farther upper one, so its
    // picture sits a little below the centre.
    const Box box = litBox(frame, grey);
    EXPECT_LT(box.width(), frame.width);
    EXPECT_NEAR((box.top + box.bottom) / 2.0, frame.height / 2.0, frame.height * 0.06);
    EXPECT_GT(box.height(), frame.height / 2);

    // And back to the mesh text, seen as the program first showed it.
    ASSERT_TRUE(openModelIn(scene, sceneText::modelFile, why)) << why.text();
    EXPECT_EQ(frameAt(eighthTurn).rgb, [&] {
        SceneRenderer fresh;
        FramePixels expected;
        EXPECT_TRUE(fresh.initialize(gl->glDevice(), SceneFiles(), startFailure));
        EXPECT_TRUE(fresh.readFrame(eighthTurn, expected));
        fresh.shutdown();
        return expected.rgb;
    }());
}

// Each failure at a later step than the one before, the last after the fresh model has
// made its buffers and bound them: the picture stays exactly what it was.
// A flat model lying in the horizontal plane, face up, is seen on the first view, not met
// edge-on.
TEST_F(ViewerScene, AFlatModelLyingDownIsSeenOnTheFirstView) {
    data->write("flat.obj",
                "mtllib white.mtl\nusemtl white\n"
                "v -1 0 -1\nv 1 0 -1\nv 1 0 1\nv -1 0 1\nf 4 3 2 1\n");
    data->write("white.mtl", "newmtl white\nKd 0.8 0.8 0.8\n");
    LoadFailure why;
    ASSERT_TRUE(openModelIn(scene, data->pathOf("flat.obj").c_str(), why)) << why.text();
    const FramePixels frame = frameAt(0.0f);
    const Box box = litBox(frame, grey);
    EXPECT_GT(box.height(), frame.height / 6) << "seen edge-on";
    EXPECT_GT(box.width(), frame.height / 2);
}

// The viewer's program is made for what a model's vertices carry: a model with vertex colours
// after one without shows them, and the plain one after it is its own colour again.
TEST_F(ViewerScene, EachModelIsShadedWithWhatItsVerticesCarry) {
    const std::string quad = "v -1 -1 0 0 1 0\nv 1 -1 0 0 1 0\nv 1 1 0 0 1 0\nv -1 1 0 0 1 0\n";
    data->write("coloured.obj", "mtllib white.mtl\nusemtl white\n" + quad + "f 1 2 3 4\n");
    data->write("white.mtl", "newmtl white\nKd 1 1 1\n");
    data->write("red.obj", "mtllib red.mtl\nusemtl red\n" + objCube(false));
    data->write("red.mtl", "newmtl red\nKd 1 0 0\n");
    struct Step {
        const char* file;
        bool green;
    };
    for (const Step step :
         {Step{"red.obj", false}, Step{"coloured.obj", true}, Step{"red.obj", false}}) {
        SCOPED_TRACE(step.file);
        LoadFailure why;
        ASSERT_TRUE(openModelIn(scene, data->pathOf(step.file).c_str(), why)) << why.text();
        const Mean centre = centreColour(frameAt(0.0f));
        if (step.green) {
            EXPECT_GT(centre.g, 4 * (centre.r + centre.b) + 20.0);
        } else {
            EXPECT_GT(centre.r, 4 * (centre.g + centre.b) + 20.0);
        }
    }
}

TEST_F(ViewerScene, AModelThatFailsToOpenLeavesEveryPixelAsItWas) {
    data->write("broken.txt", "Vertex Count: 36\n\nData:\n\n1 2 3\n");
    data->write("cube-copy.txt", data->read(sceneText::modelFile));
    struct Case {
        const char* name;
        std::string path;
        std::string reason;
        bool withoutTexture = false;
    };
    const std::string texture = data->pathOf(sceneText::textureFile);
    const Case cases[] = {
        {.name = "no such file", .path = "missing.obj", .reason = "No such file or directory"},
        {.name = "a broken mesh text",
         .path = "broken.txt",
         .reason = "36 vertices announced, the data ends after 0"},
        {.name = "a whole mesh text whose texture has gone",
         .path = "cube-copy.txt",
         .reason = std::string(sceneText::textureFile) + ": No such file or directory",
         .withoutTexture = true},
    };
    scene.orbit(60, -20);
    scene.zoom(120);
    const FramePixels before = frameAt(eighthTurn);
    const std::vector<std::string> objectsBefore = probe::glObjectsAlive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.withoutTexture) data->remove(sceneText::textureFile);
        LoadFailure why;
        EXPECT_FALSE(openModelIn(scene, c.path.c_str(), why));
        EXPECT_EQ(why.text(), c.reason);
        EXPECT_FALSE(scene.isViewAtStart());
        EXPECT_EQ(probe::glObjectsAlive(), objectsBefore);
        EXPECT_EQ(frameAt(eighthTurn).rgb, before.rgb);
    }
}

double brightness(const Mean& colour) {
    return colour.r + colour.g + colour.b;
}

// A model of one's own is lit from the viewer, so the side seen from behind is lit as the
// front was; the mesh text's light stays in the world, along +x, so the face turned to it
// is the bright one.
TEST_F(ViewerScene, TheLightGoesWithTheViewerOnlyForAModelOfOnesOwn) {
    data->write("red.obj", "mtllib red.mtl\nusemtl red\n" + objCube(false));
    data->write("red.mtl", "newmtl red\nKd 1 1 1\n");
    struct Case {
        const char* name;
        const char* model;
        int steps;     // of fifteen degrees, to the right
        double ratio;  // the face then seen over the first, at least or (below 1) at most
    };
    const Case cases[] = {
        {"a model of one's own, seen from behind", "red.obj", 12, 0.9},
        {"the mesh text, seen from its left", sceneText::modelFile, 6, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadFailure why;
        ASSERT_TRUE(openModelIn(scene, c.model, why)) << why.text();
        const double first = brightness(centreColour(frameAt(0.0f)));
        scene.turnStep(c.steps, 0);
        const double turned = brightness(centreColour(frameAt(0.0f)));
        EXPECT_GT(turned, first * c.ratio) << "first " << first << ", turned " << turned;
        if (c.ratio < 1) {
            EXPECT_LT(turned, first / c.ratio);
        }
    }
}

// Zoomed right in, the near plane comes with the eye: the face before it is not cut away.
TEST_F(ViewerScene, ZoomedRightInTheModelIsStillWhole) {
    data->write("white.obj", objCube(false));
    const struct {
        const char* model;
        DisplayColour background;
    } cases[] = {{sceneText::modelFile, black}, {"white.obj", grey}};
    for (const auto& [model, background] : cases) {
        SCOPED_TRACE(model);
        LoadFailure why;
        ASSERT_TRUE(openModelIn(scene, model, why)) << why.text();
        scene.turnStep(1, 1);
        scene.zoom(120 * 100);
        const FramePixels frame = frameAt(0.0f);
        EXPECT_GT(brightness(centreColour(frame, 5)), 10.0) << "a hole in the middle";
        EXPECT_TRUE(lit(frame, frame.width / 2, frame.height / 2, background))
            << "a hole in the middle";
        EXPECT_EQ(litBox(frame, background).width(), frame.width) << "the model fills the window";
    }
}

TEST_F(ViewerScene, APictureOpenedGoesOnTheModel) {
    data->write("green.png", solidPng(0, 255, 0));
    data->write("plain.obj", objCube(false));
    data->write("mapped.obj", objCube(true));
    LoadFailure why;

    // On the mesh text, in place of its own texture.
    ASSERT_TRUE(openTextureIn(scene, "green.png", why)) << why.text();
    Mean centre = centreColour(frameAt(eighthTurn));
    EXPECT_GT(centre.g, 40.0);
    EXPECT_LT(centre.r + centre.b, centre.g / 4);

    // A picture that cannot be read changes nothing.
    const FramePixels green = frameAt(eighthTurn);
    EXPECT_FALSE(openTextureIn(scene, "missing.png", why));
    EXPECT_STREQ(why.text(), "No such file or directory");
    EXPECT_EQ(frameAt(eighthTurn).rgb, green.rgb);

    // On a model of one's own, on every part that has texture coordinates; one without
    // any keeps its colour and says why.
    ASSERT_TRUE(openModelIn(scene, "plain.obj", why)) << why.text();
    const FramePixels plain = frameAt(eighthTurn);
    EXPECT_FALSE(openTextureIn(scene, "green.png", why));
    EXPECT_STREQ(why.text(), "the model has no texture coordinates to lay a picture on");
    EXPECT_EQ(frameAt(eighthTurn).rgb, plain.rgb);

    ASSERT_TRUE(openModelIn(scene, "mapped.obj", why)) << why.text();
    centre = centreColour(frameAt(eighthTurn));
    EXPECT_GT(centre.r, 40.0) << "white before the picture";
    ASSERT_TRUE(openTextureIn(scene, "green.png", why)) << why.text();
    centre = centreColour(frameAt(eighthTurn));
    EXPECT_GT(centre.g, 40.0);
    EXPECT_LT(centre.r + centre.b, centre.g / 4);
}

// The renderer draws into the target it is given: a framebuffer of the window's size holds
// the window's frame, and the window's next frame is its own again.
TEST_F(ViewerScene, AFramebufferOfTheWindowsSizeHoldsTheWindowsFrame) {
    scene.orbit(30, -15);
    const FramePixels window = frameAt(eighthTurn);
    OffscreenTarget target;
    LoadFailure why;
    ASSERT_TRUE(target.create(*gl->glDevice(), window.width, window.height, why)) << why.text();
    FramePixels offscreen;
    ASSERT_TRUE(scene.readFrame(target, eighthTurn, offscreen));
    EXPECT_EQ(offscreen.width, window.width);
    EXPECT_EQ(offscreen.height, window.height);
    // The rasterizer may round a colour apart by one between the window's buffer and ours.
    ASSERT_EQ(offscreen.rgb.size(), window.rgb.size());
    std::size_t apart = 0;
    for (std::size_t i = 0; i < window.rgb.size(); ++i) {
        if (std::abs(int{offscreen.rgb[i]} - int{window.rgb[i]}) > 1) ++apart;
    }
    EXPECT_EQ(apart, 0u);
    EXPECT_EQ(frameAt(eighthTurn).rgb, window.rgb);
}

// Each picture dropped on a model replaces the last one: the textures no part samples go,
// so a run of drops holds one texture, not one more a drop.
TEST_F(ViewerScene, PicturesDroppedOneAfterAnotherLeaveOnlyTheLastAlive) {
    data->write("green.png", solidPng(0, 255, 0));
    data->write("red.png", solidPng(255, 0, 0));
    data->write("mapped.obj", objCube(true));
    LoadFailure why;
    ASSERT_TRUE(openModelIn(scene, "mapped.obj", why)) << why.text();
    ASSERT_TRUE(openTextureIn(scene, "green.png", why)) << why.text();
    const std::size_t alive = probe::glObjectsAlive().size();
    for (const char* picture : {"red.png", "green.png", "red.png"}) {
        SCOPED_TRACE(picture);
        ASSERT_TRUE(openTextureIn(scene, picture, why)) << why.text();
        EXPECT_EQ(probe::glObjectsAlive().size(), alive);
    }
    const Mean centre = centreColour(frameAt(eighthTurn));
    EXPECT_GT(centre.r, 40.0) << "the last picture shows";
    EXPECT_LT(centre.g + centre.b, centre.r / 4);
}

// A mirroring node turns its triangles over: drawn with the front face turned too, a quad
// that faces the viewer shows whatever its node does to it, and one turned away does not.
TEST_F(ViewerScene, ANodesOwnPlaceDecidesWhichSideOfItsTrianglesShows) {
    struct Case {
        const char* name;
        const char* nodeExtra;
        bool shows;
    };
    const Case cases[] = {
        {.name = "as it is", .nodeExtra = "", .shows = true},
        {.name = "mirrored across x", .nodeExtra = "\"scale\":[-1,1,1]", .shows = true},
        {.name = "mirrored twice", .nodeExtra = "\"scale\":[-1,-1,1]", .shows = true},
        {.name = "turned away", .nodeExtra = "\"rotation\":[0,1,0,0]", .shows = false},
        {.name = "mirrored across z", .nodeExtra = "\"scale\":[1,1,-1]", .shows = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model_fixtures::GltfOptions options;
        options.textured = false;
        options.nodeExtra = c.nodeExtra;
        const model_fixtures::GltfFiles quad =
            model_fixtures::gltfFiles(model_fixtures::gltfQuad(), options, "quad.bin", "", {});
        data->write("quad.gltf", quad.json);
        data->write("quad.bin", std::string(quad.buffer.begin(), quad.buffer.end()));
        LoadFailure why;
        ASSERT_TRUE(openModelIn(scene, "quad.gltf", why)) << why.text();
        const FramePixels frame = frameAt(0.0f);
        EXPECT_EQ(lit(frame, frame.width / 2, frame.height / 2, grey), c.shows);
    }
}

// A red diamond facing the viewer: four edges at 45 degrees, one flat colour within them.
const char* const redDiamond =
    "mtllib red.mtl\nusemtl red\n"
    "v 0 -1 0\nv 1 0 0\nv 0 1 0\nv -1 0 0\nf 1 2 3 4\n";

Rgb8 pixelAt(const FramePixels& frame, int x, int y) {
    const unsigned char* p = &frame.rgb[(std::size_t(y) * frame.width + x) * 3];
    return {p[0], p[1], p[2]};
}

// Pixels partly covered by the model: every channel strictly between the background's and
// the model's own (its centre's), by more than a rounding apart from each.
int blendedPixels(const FramePixels& frame, DisplayColour background) {
    const Rgb8 model = pixelAt(frame, frame.width / 2, frame.height / 2);
    int blended = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const Rgb8 p = pixelAt(frame, x, y);
            const auto between = [](int value, int a, int b) {
                return value > std::min(a, b) + 1 && value < std::max(a, b) - 1;
            };
            // A channel the two share cannot show the blend; the others must.
            bool inside = true;
            int apart = 0;
            for (int c = 0; c < 3; ++c) {
                const int a = c == 0 ? background.r : c == 1 ? background.g : background.b;
                const int b = c == 0 ? model.r : c == 1 ? model.g : model.b;
                const int value = c == 0 ? p.r : c == 1 ? p.g : p.b;
                if (std::abs(a - b) <= 8) continue;
                ++apart;
                inside = inside && between(value, a, b);
            }
            blended += apart > 0 && inside;
        }
    }
    return blended;
}

std::size_t framebuffersAlive() {
    std::size_t count = 0;
    for (const std::string& name : probe::glObjectsAlive()) {
        count += name.rfind("framebuffer ", 0) == 0 || name.rfind("renderbuffer ", 0) == 0;
    }
    return count;
}

// A model of one's own is drawn with its edges smoothed, into a framebuffer of the window's
// size made again as the window is, and gone with the model; the mesh text goes straight
// into the window, as ever.
TEST_F(ViewerScene, AModelOfOnesOwnIsMultisampledAtTheWindowsSizeAndTheCubeIsNot) {
    data->write("red.obj", redDiamond);
    data->write("red.mtl", "newmtl red\nKd 0.9 0.05 0.05\n");
    const FramePixels cube = frameAt(eighthTurn);
    EXPECT_FALSE(scene.multisampleTarget());
    EXPECT_EQ(framebuffersAlive(), 0u);

    LoadFailure why;
    ASSERT_TRUE(openModelIn(scene, "red.obj", why)) << why.text();
    struct Size {
        int width, height;
    };
    const int screenWidth = gl->glDevice()->getViewportWidth();
    const int screenHeight = gl->glDevice()->getViewportHeight();
    for (const Size size : {Size{screenWidth, screenHeight}, Size{screenWidth / 2, screenHeight},
                            Size{301, 217}, Size{screenWidth, screenHeight}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        scene.resize(size.width, size.height);
        scene.resetView();
        const FramePixels frame = frameAt(0.0f);
        ASSERT_EQ(frame.width, size.width);
        ASSERT_EQ(frame.height, size.height);
        ASSERT_TRUE(scene.multisampleTarget());
        EXPECT_EQ(scene.multisampleTarget().getWidth(), size.width);
        EXPECT_EQ(scene.multisampleTarget().getHeight(), size.height);
        EXPECT_GE(scene.multisampleTarget().getSamples(), 2);
        // One framebuffer with its two renderbuffers, however often it is made again.
        EXPECT_EQ(framebuffersAlive(), 3u);
        // Whole: centred, background at every corner, each slanted edge smoothed.
        const Box box = litBox(frame, grey);
        EXPECT_NEAR((box.left + box.right) / 2.0, size.width / 2.0, 1.5);
        // Seen from a little above: nearly centred up and down (see above).
        EXPECT_NEAR((box.top + box.bottom) / 2.0, size.height / 2.0, size.height * 0.06);
        for (const auto& [x, y] : {std::pair{0, 0},
                                   {size.width - 1, 0},
                                   {0, size.height - 1},
                                   {size.width - 1, size.height - 1}}) {
            EXPECT_EQ(pixelAt(frame, x, y), (Rgb8{grey.r, grey.g, grey.b}));
        }
        EXPECT_GT(blendedPixels(frame, grey), box.height()) << "hard edges";
    }
    EXPECT_EQ(scene.takeMultisampleRefusal(), nullptr);

    // Back to the mesh text: the framebuffer goes, and the picture is the first one exactly.
    ASSERT_TRUE(openModelIn(scene, sceneText::modelFile, why)) << why.text();
    EXPECT_EQ(framebuffersAlive(), 0u);
    EXPECT_EQ(frameAt(eighthTurn).rgb, cube.rgb);
}

// The run's first presented frame of a model of one's own is shown at once, straight into the
// window; every frame after it is smoothed. A frame read back is smoothed from the first.
TEST_F(ViewerScene, AModelsFirstPresentedFrameGoesStraightToTheWindowAndTheNextAreSmoothed) {
    probe::captureFrames(true);
    data->write("red.obj", redDiamond);
    data->write("red.mtl", "newmtl red\nKd 0.9 0.05 0.05\n");
    LoadFailure why;
    ASSERT_TRUE(openModelIn(scene, "red.obj", why)) << why.text();
    const auto presented = [&] {
        scene.render(0.0f);
        const probe::Frame& shown = probe::lastFrame();
        FramePixels frame;
        frame.width = shown.width;
        frame.height = shown.height;
        for (std::size_t p = 0; p < shown.rgba.size(); p += 4)
            frame.rgb.insert(frame.rgb.end(), shown.rgba.begin() + p, shown.rgba.begin() + p + 3);
        return frame;
    };
    const FramePixels first = presented();
    EXPECT_FALSE(scene.multisampleTarget());
    EXPECT_EQ(blendedPixels(first, grey), 0) << "the first frame is the window's own";
    for (int frame = 1; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        const FramePixels shown = presented();
        EXPECT_TRUE(scene.multisampleTarget());
        EXPECT_GT(blendedPixels(shown, grey), litBox(shown, grey).height()) << "hard edges";
        EXPECT_EQ(shown.rgb, frameAt(0.0f).rgb) << "read back as presented";
    }
    // Another model opened later is smoothed from its first frame on.
    ASSERT_TRUE(openModelIn(scene, "red.obj", why)) << why.text();
    const FramePixels next = presented();
    EXPECT_GT(blendedPixels(next, grey), litBox(next, grey).height()) << "hard edges";
}

// A driver that cannot make the framebuffer: the model is drawn all the same, straight into
// the window with its edges hard, and the reason comes back once.
TEST_F(ViewerScene, WithoutAMultisampledFramebufferAModelOfOnesOwnIsStillDrawn) {
    probe::missingEntryPoint("glRenderbufferStorageMultisample");
    data->write("red.obj", redDiamond);
    data->write("red.mtl", "newmtl red\nKd 0.9 0.05 0.05\n");
    LoadFailure why;
    ASSERT_TRUE(openModelIn(scene, "red.obj", why)) << why.text();
    for (int frame = 0; frame < 2; ++frame) {
        const FramePixels shown = frameAt(0.0f);
        const Rgb8 centre = pixelAt(shown, shown.width / 2, shown.height / 2);
        // Red, under the studio's white light.
        EXPECT_GT(centre.r, 100);
        EXPECT_LT(centre.g + centre.b, centre.r);
        EXPECT_EQ(blendedPixels(shown, grey), 0);
        EXPECT_FALSE(scene.multisampleTarget());
        EXPECT_EQ(framebuffersAlive(), 0u);
        const LoadFailure* refusal = scene.takeMultisampleRefusal();
        if (frame == 0) {
            ASSERT_NE(refusal, nullptr);
            EXPECT_NE(std::string(refusal->text()).find("glRenderbufferStorageMultisample"),
                      std::string::npos)
                << refusal->text();
        } else {
            EXPECT_EQ(refusal, nullptr) << "said once";
        }
    }
}

// The corners show the background: the one chosen, for every model, or each model's own.
TEST_F(ViewerScene, TheBackgroundIsTheOneChosenOrTheModelsOwn) {
    data->write("white.obj", objCube(false));
    constexpr DisplayColour chosen = {0x1a, 0x2b, 0xfe};
    struct Case {
        const char* name;
        const char* model;
        bool choose;
        DisplayColour corner;
    };
    const Case cases[] = {
        {"the mesh text", sceneText::modelFile, false, black},
        {"a model of one's own", "white.obj", false, grey},
        {"a model of one's own, chosen", "white.obj", true, chosen},
        {"the mesh text, chosen", sceneText::modelFile, true, chosen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.choose) scene.chooseBackground(chosen);
        LoadFailure why;
        ASSERT_TRUE(openModelIn(scene, c.model, why)) << why.text();
        const FramePixels frame = frameAt(0.0f);
        for (const auto& [x, y] : {std::pair{0, 0}, {frame.width - 1, frame.height - 1}}) {
            EXPECT_EQ(pixelAt(frame, x, y), (Rgb8{c.corner.r, c.corner.g, c.corner.b}));
        }
        EXPECT_TRUE(lit(frame, frame.width / 2, frame.height / 2, c.corner));
    }
}

// A picture named for a model of one's own follows a dropped picture's rule: on the parts
// with texture coordinates, and refused, naming the picture, where there are none.
class ViewerSceneStart : public ProgramTest {};

TEST_F(ViewerSceneStart, ANamedPictureOnAModelWithoutTextureCoordinatesIsRefused) {
    DataTree data;
    data.write("plain.obj", objCube(false));
    data.write("green.png", solidPng(0, 255, 0));
    GlSession gl;
    ASSERT_TRUE(gl.ok());
    SceneFiles files;
    std::snprintf(files.model, sizeof files.model, "%s", "plain.obj");
    std::snprintf(files.texture, sizeof files.texture, "%s", "green.png");
    files.modelNamed = true;
    files.textureNamed = true;
    SceneRenderer scene;
    SceneFailure failure;
    EXPECT_FALSE(scene.initialize(gl.glDevice(), files, failure));
    EXPECT_EQ(failure.object, SceneFailure::Object::model);
    EXPECT_STREQ(failure.file, "green.png");
    EXPECT_STREQ(failure.reason.text(), "the model has no texture coordinates to lay a picture on");
    EXPECT_TRUE(failure.fileNamed);
    scene.shutdown();
    EXPECT_EQ(probe::glObjectsAlive(), std::vector<std::string>{});
}

}  // namespace
