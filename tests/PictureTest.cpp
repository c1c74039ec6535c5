// The picture as a person would judge it: frames rendered at chosen angles by
// the real program, read back and looked at where the cube's faces must be.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/Application.h"
#include "math/MatrixBuilders.h"
#include "scene/Camera.h"
#include "scene/SceneRenderer.h"
#include "tests/support/ProgramTest.h"
#include "tools/TextureGenerator.h"

using namespace testing_support;

namespace {

constexpr float pi = 3.14159265f;

struct Rgb {
    double r, g, b;
    double luminance() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
    bool isMarkerRed() const { return r > 2.0 * g && r > 2.0 * b && r > 20.0; }
};

struct Pixel {
    int x, y;  // from the screen's top-left corner
};

// One face of the cube as the model file lays it out: its outward normal and
// the direction that is up in its picture.
struct Face {
    Vec3 normal;
    Vec3 up;
};

constexpr Face frontFace = {{0, 0, -1}, {0, 1, 0}};
constexpr Face rightFace = {{1, 0, 0}, {0, 1, 0}};

Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The model point under texture coordinate (u, v) of a face, v counted from
// the picture's top.
Vec3 facePoint(const Face& face, float u, float v) {
    const Vec3 right = cross(face.normal, face.up);
    const float across = 2.0f * u - 1.0f;
    const float down = 1.0f - 2.0f * v;
    return {face.normal.x + across * right.x + down * face.up.x,
            face.normal.y + across * right.y + down * face.up.y,
            face.normal.z + across * right.z + down * face.up.z};
}

Vec3 pictureUv(int x, int y) {
    return {(static_cast<float>(x) + 0.5f) / texture::width,
            (static_cast<float>(y) + 0.5f) / texture::height, 0.0f};
}

void transform(const float in[4], const Mat4& m, float out[4]) {
    for (int c = 0; c < 4; ++c) {
        out[c] = in[0] * m.m[c] + in[1] * m.m[4 + c] + in[2] * m.m[8 + c] + in[3] * m.m[12 + c];
    }
}

// Where a model point lands on the screen with the model turned by angle,
// worked out independently of the shaders from the camera and lens the
// program uses: the eye ten units back, a quarter-turn field of view.
Pixel project(Vec3 point, float angle, int width, int height) {
    Camera camera;
    camera.setPosition(0.0f, 0.0f, -10.0f);
    camera.render();
    const Mat4 projection =
        perspectiveFovLH(pi / 4.0f, static_cast<float>(width) / height, 0.1f, 1000.0f);
    float model[4] = {point.x, point.y, point.z, 1.0f};
    float world[4], view[4], clip[4];
    transform(model, rotationY(angle), world);
    transform(world, camera.getViewMatrix(), view);
    transform(view, projection, clip);
    const float x = clip[0] / clip[3];
    const float y = clip[1] / clip[3];
    return {static_cast<int>(std::lround((x + 1.0f) * 0.5f * width)),
            static_cast<int>(std::lround((1.0f - y) * 0.5f * height))};
}

// The mean colour of the 3x3 pixels around p.
Rgb colourAt(const probe::Frame& frame, Pixel p) {
    Rgb sum = {0, 0, 0};
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const std::size_t at =
                (static_cast<std::size_t>(p.y + dy) * frame.width + (p.x + dx)) * 4;
            sum.r += frame.rgba[at];
            sum.g += frame.rgba[at + 1];
            sum.b += frame.rgba[at + 2];
        }
    }
    return {sum.r / 9, sum.g / 9, sum.b / 9};
}

// The colour of the picture point (x, y) (picture pixels, y down) on a face.
Rgb colourOfPicturePoint(const probe::Frame& frame, const Face& face, int x, int y, float angle) {
    const Vec3 uv = pictureUv(x, y);
    return colourAt(frame, project(facePoint(face, uv.x, uv.y), angle, frame.width, frame.height));
}

// The mean brightness of a face over a grid spread across its picture.
double faceBrightness(const probe::Frame& frame, const Face& face, float angle) {
    double sum = 0;
    int samples = 0;
    for (float u = 0.1f; u < 0.95f; u += 0.2f) {
        for (float v = 0.1f; v < 0.95f; v += 0.2f) {
            sum += colourAt(frame, project(facePoint(face, u, v), angle, frame.width, frame.height))
                       .luminance();
            ++samples;
        }
    }
    return sum / samples;
}

// Runs the program and keeps the frames it draws at each angle, in order.
std::vector<probe::Frame> framesAt(const std::vector<float>& angles) {
    probe::captureFrames(true);
    std::vector<probe::Frame> frames;
    // Each frame turns the model one step before drawing, so the angle is
    // set one step short of the one wanted.
    const float step = static_cast<float>(DEG_TO_RAD);
    const int count = static_cast<int>(angles.size());
    for (int i = 0; i <= count; ++i) {
        probe::afterSwaps(i + 1, [&frames, &angles, i, count, step] {
            if (i > 0) frames.push_back(probe::lastFrame());
            if (i < count) {
                appHandle->setRotationAngle(angles[i] - step);
            } else {
                probe::pressKey(VK_ESCAPE);
            }
        });
    }
    EXPECT_EQ(runProgram(), 0);
    EXPECT_TRUE(probe::messageBoxes().empty());
    return frames;
}

bool lit(const probe::Frame& frame, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * frame.width + x) * 4;
    return frame.rgba[at] > 4 || frame.rgba[at + 1] > 4 || frame.rgba[at + 2] > 4;
}

class Picture : public ProgramTest {};

TEST_F(Picture, TheCubeFacesTheEyeSquarelyInTheMiddleOfTheScreen) {
    const std::vector<probe::Frame> frames = framesAt({0.0f});
    ASSERT_EQ(frames.size(), 1u);
    const probe::Frame& frame = frames[0];
    ASSERT_GT(frame.width, 0);

    int left = frame.width, right = -1, top = frame.height, bottom = -1;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (!lit(frame, x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, 0) << "nothing was drawn";
    // Unturned, only the front face shows, corner to corner where the lens puts it.
    const Pixel topLeft = project({-1, 1, -1}, 0.0f, frame.width, frame.height);
    const Pixel bottomRight = project({1, -1, -1}, 0.0f, frame.width, frame.height);
    EXPECT_NEAR(left, topLeft.x, 2);
    EXPECT_NEAR(top, topLeft.y, 2);
    EXPECT_NEAR(right + 1, bottomRight.x, 2);
    EXPECT_NEAR(bottom + 1, bottomRight.y, 2);
    EXPECT_NEAR((left + right + 1) / 2.0, frame.width / 2.0, 2.0);
    EXPECT_NEAR((top + bottom + 1) / 2.0, frame.height / 2.0, 2.0);
}

TEST_F(Picture, TheFaceTurnedToTheLightIsBrightAndTheOtherDimButTextured) {
    // A quarter of the way round, the front face turns towards the light
    // (which shines along +x) and the right face turns away from it.
    const float angle = pi / 4.0f;
    const std::vector<probe::Frame> frames = framesAt({angle});
    ASSERT_EQ(frames.size(), 1u);
    const probe::Frame& frame = frames[0];

    const double towards = faceBrightness(frame, frontFace, angle);
    const double away = faceBrightness(frame, rightFace, angle);
    EXPECT_GT(towards, 3.0 * away) << "towards the light " << towards << ", away " << away;

    // The face turned away still shows its picture, dimly: a cream tile and a
    // blue tile of the top row are told apart, and neither is black.
    for (const Face& face : {frontFace, rightFace}) {
        const Rgb blue = colourOfPicturePoint(frame, face, 96, 32, angle);
        const Rgb cream = colourOfPicturePoint(frame, face, 160, 32, angle);
        EXPECT_GT(blue.luminance(), 4.0);
        EXPECT_GT(cream.luminance(), blue.luminance() * 1.3);
        EXPECT_GT(blue.b, blue.r) << "a blue tile shows blue";
    }
}

TEST_F(Picture, TheTextureIsTheRightWayUpAndNotMirrored) {
    // Turned a little towards the light, the front face is lit and still faces the eye.
    const float angle = pi / 6.0f;
    const std::vector<probe::Frame> frames = framesAt({angle});
    ASSERT_EQ(frames.size(), 1u);
    const probe::Frame& frame = frames[0];

    const int centre = texture::markerLeft + texture::markerSize / 2;
    const int opposite = texture::width - 1 - centre;
    struct Corner {
        const char* name;
        int x, y;
        bool red;
    };
    const Corner corners[] = {
        {.name = "top-left, where the marker belongs", .x = centre, .y = centre, .red = true},
        {.name = "top-right, where a mirrored picture puts it",
         .x = opposite,
         .y = centre,
         .red = false},
        {.name = "bottom-left, where a flipped picture puts it",
         .x = centre,
         .y = opposite,
         .red = false},
        {.name = "bottom-right, where a turned picture puts it",
         .x = opposite,
         .y = opposite,
         .red = false},
    };
    for (const Corner& corner : corners) {
        const Rgb colour = colourOfPicturePoint(frame, frontFace, corner.x, corner.y, angle);
        EXPECT_EQ(colour.isMarkerRed(), corner.red)
            << corner.name << ": " << colour.r << ", " << colour.g << ", " << colour.b;
    }
}

TEST_F(Picture, TheCubeTurnsFromFrameToFrame) {
    const float first = 0.0f;
    const float second = pi / 6.0f;
    const std::vector<probe::Frame> frames = framesAt({first, second});
    ASSERT_EQ(frames.size(), 2u);

    std::size_t differing = 0;
    for (std::size_t i = 0; i < frames[0].rgba.size(); i += 4) {
        differing += std::abs(frames[0].rgba[i] - frames[1].rgba[i]) > 16 ? 1 : 0;
    }
    EXPECT_GT(differing, frames[0].rgba.size() / 4 / 100) << "fewer than 1% of pixels changed";

    // The marker moves to where the turn takes it.
    const int centre = texture::markerLeft + texture::markerSize / 2;
    for (const float angle : {first, second}) {
        const probe::Frame& frame = frames[angle == first ? 0 : 1];
        EXPECT_TRUE(colourOfPicturePoint(frame, frontFace, centre, centre, angle).isMarkerRed())
            << "at angle " << angle;
    }
}

}  // namespace
