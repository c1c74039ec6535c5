// The view the user moves: sequences of drags, wheel turns, pans, arrow steps and resets
// against where the eye ends up, what it looks at, and where the model lands on screen.
#include "scene/OrbitView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "math/MatrixBuilders.h"
#include "scene/Camera.h"

namespace {

constexpr float fieldOfView = 0.7853982f;  // the program's lens
constexpr int width = 1280;
constexpr int height = 1024;
constexpr float cubeRadius = 1.7320508f;  // the written cube's corners

struct Pixel {
    double x, y;  // from the screen's top-left corner
};

Camera cameraOf(const OrbitView& view) {
    Camera camera;
    const Vec3 eye = view.eye();
    camera.setPosition(eye.x, eye.y, eye.z);
    camera.setRotation(view.pitch(), view.yaw(), 0.0f);
    camera.render();
    return camera;
}

// Where a world point lands through the camera the view feeds, worked out from the
// matrices alone.
Pixel project(const OrbitView& view, Vec3 point) {
    const Mat4 viewMatrix = cameraOf(view).getViewMatrix();
    const Mat4 projection = perspectiveFovLH(fieldOfView, float(width) / height, 0.1f, 1000.0f);
    const double in[4] = {point.x, point.y, point.z, 1.0};
    double eye[4] = {}, clip[4] = {};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) eye[c] += in[r] * viewMatrix.m[4 * r + c];
    }
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) clip[c] += eye[r] * projection.m[4 * r + c];
    }
    return {(clip[0] / clip[3] + 1.0) * 0.5 * width, (1.0 - clip[1] / clip[3]) * 0.5 * height};
}

double distanceBetween(Vec3 a, Vec3 b) {
    return std::sqrt(double(a.x - b.x) * (a.x - b.x) + double(a.y - b.y) * (a.y - b.y) +
                     double(a.z - b.z) * (a.z - b.z));
}

using Input = std::function<void(OrbitView&)>;

Input drag(int dx, int dy) {
    return [=](OrbitView& v) { v.orbit(dx, dy); };
}
Input wheel(int delta) {
    return [=](OrbitView& v) { v.zoom(delta); };
}
Input panBy(int dx, int dy) {
    return [=](OrbitView& v) { v.pan(dx, dy, fieldOfView, height); };
}
Input arrow(int right, int up) {
    return [=](OrbitView& v) { v.turnStep(right, up); };
}
Input reset() {
    return [](OrbitView& v) { v.reset(); };
}

struct Sequence {
    const char* name;
    std::vector<Input> inputs;
    float yaw;
    float pitch;
    float distance;
    Vec3 target = {0.0f, 0.0f, 0.0f};
    bool atHome = false;
};

// The written cube's view: ten units back from the origin.
OrbitView cubeView() {
    OrbitView view;
    view.setHome({0.0f, 0.0f, 0.0f}, 10.0f, cubeRadius);
    return view;
}

TEST(OrbitView, EachSequenceEndsWhereItShould) {
    const float pixel = static_cast<float>(2.0 * 10.0 * std::tan(fieldOfView / 2.0) / height);
    const Sequence sequences[] = {
        {.name = "nothing", .inputs = {}, .yaw = 0, .pitch = 0, .distance = 10, .atHome = true},
        {.name = "drag right and down",
         .inputs = {drag(100, 50)},
         .yaw = 40,
         .pitch = 20,
         .distance = 10},
        {.name = "drags add up",
         .inputs = {drag(10, 0), drag(15, -25)},
         .yaw = 10,
         .pitch = -10,
         .distance = 10},
        // A whole turn and more comes back within one turn.
        {.name = "drag past a whole turn",
         .inputs = {drag(1000, 0)},
         .yaw = 40,
         .pitch = 0,
         .distance = 10},
        {.name = "tilt stops short of the top",
         .inputs = {drag(0, 1000)},
         .yaw = 0,
         .pitch = 85,
         .distance = 10},
        {.name = "and of the bottom",
         .inputs = {drag(0, -300), drag(0, -300)},
         .yaw = 0,
         .pitch = -85,
         .distance = 10},
        {.name = "back from the pole at once",
         .inputs = {drag(0, 1000), drag(0, -25)},
         .yaw = 0,
         .pitch = 75,
         .distance = 10},
        {.name = "arrows step fifteen degrees",
         .inputs = {arrow(1, 0), arrow(1, 0), arrow(0, 1)},
         .yaw = 30,
         .pitch = -15,
         .distance = 10},
        {.name = "one notch forward", .inputs = {wheel(120)}, .yaw = 0, .pitch = 0, .distance = 9},
        {.name = "half a notch back",
         .inputs = {wheel(-60)},
         .yaw = 0,
         .pitch = 0,
         .distance = static_cast<float>(10.0 / std::sqrt(0.9))},
        {.name = "closest: outside the model",
         .inputs = {wheel(120 * 100)},
         .yaw = 0,
         .pitch = 0,
         .distance = OrbitView::nearestOfRadius * cubeRadius},
        {.name = "farthest",
         .inputs = {wheel(-120 * 100)},
         .yaw = 0,
         .pitch = 0,
         .distance = OrbitView::farthestOfHome * 10},
        {.name = "pan right and up",
         .inputs = {panBy(100, -50)},
         .yaw = 0,
         .pitch = 0,
         .distance = 10,
         .target = {-100 * pixel, -50 * pixel, 0}},
        // Turned a quarter, the view's right is the world's -z.
        {.name = "pan after a quarter turn",
         .inputs = {arrow(6, 0), panBy(100, 0)},
         .yaw = 90,
         .pitch = 0,
         .distance = 10,
         .target = {0, 0, 100 * pixel}},
        {.name = "reset after everything",
         .inputs = {drag(30, 40), wheel(360), panBy(7, 9), arrow(-1, 1), reset()},
         .yaw = 0,
         .pitch = 0,
         .distance = 10,
         .atHome = true},
        {.name = "moved after a reset",
         .inputs = {drag(30, 40), reset(), arrow(1, 0)},
         .yaw = 15,
         .pitch = 0,
         .distance = 10},
    };
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.name);
        OrbitView view = cubeView();
        for (const Input& input : s.inputs) input(view);
        EXPECT_NEAR(view.yaw(), s.yaw, 1e-4);
        EXPECT_NEAR(view.pitch(), s.pitch, 1e-4);
        EXPECT_NEAR(view.distance(), s.distance, 1e-4);
        EXPECT_NEAR(view.target().x, s.target.x, 1e-5);
        EXPECT_NEAR(view.target().y, s.target.y, 1e-5);
        EXPECT_NEAR(view.target().z, s.target.z, 1e-5);
        EXPECT_EQ(view.isAtHome(), s.atHome);
        // Whatever was done, the eye stands at the distance from the target and looks
        // straight at it.
        EXPECT_NEAR(distanceBetween(view.eye(), view.target()), view.distance(), 1e-4);
        const Pixel centre = project(view, view.target());
        EXPECT_NEAR(centre.x, width / 2.0, 1e-2);
        EXPECT_NEAR(centre.y, height / 2.0, 1e-2);
    }
}

// At home the camera gets exactly what the written program gives it, so the written
// cube's frames stay what they were bit for bit.
TEST(OrbitView, HomeFeedsTheCameraExactlyTheWrittenView) {
    struct Home {
        const char* name;
        float distance;
        float radius;
    };
    const Home homes[] = {{"the written cube", 10.0f, cubeRadius},
                          {"a framed model of one's own", 3.1827f, 1.0f}};
    for (const Home& home : homes) {
        SCOPED_TRACE(home.name);
        OrbitView view;
        view.setHome({0.0f, 0.0f, 0.0f}, home.distance, home.radius);
        view.orbit(33, -12);
        view.zoom(240);
        view.reset();
        const Vec3 eye = view.eye();
        EXPECT_EQ(eye.x, 0.0f);
        EXPECT_EQ(eye.y, 0.0f);
        EXPECT_EQ(eye.z, -home.distance);
        EXPECT_FALSE(std::signbit(eye.x) || std::signbit(eye.y));
        EXPECT_EQ(view.pitch(), 0.0f);
        EXPECT_EQ(view.yaw(), 0.0f);

        Camera written;
        written.setPosition(0.0f, 0.0f, -home.distance);
        written.render();
        const Mat4 expected = written.getViewMatrix();
        const Mat4 actual = cameraOf(view).getViewMatrix();
        for (int i = 0; i < 16; ++i) EXPECT_EQ(actual.m[i], expected.m[i]) << "element " << i;
    }
}

TEST(OrbitView, TheModelGoesTheWayTheHandDoes) {
    const Vec3 front = {0.0f, 0.0f, -1.0f};  // the cube's face towards the first eye
    const Pixel before = project(cubeView(), front);
    struct Case {
        const char* name;
        Input input;
        double dx, dy;  // the sign the front's movement on screen must have
    };
    const Case cases[] = {
        {"drag right turns the model right", drag(20, 0), 1, 0},
        {"drag left turns it left", drag(-20, 0), -1, 0},
        {"drag down tilts its front down", drag(0, 20), 0, 1},
        {"right arrow as a drag right", arrow(1, 0), 1, 0},
        {"up arrow as a drag up", arrow(0, 1), 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrbitView view = cubeView();
        c.input(view);
        const Pixel after = project(view, front);
        EXPECT_GT((after.x - before.x) * c.dx + (after.y - before.y) * c.dy, 1.0);
        EXPECT_NEAR((after.x - before.x) * c.dy, 0.0, 1e-3);
        EXPECT_NEAR((after.y - before.y) * c.dx, 0.0, 1e-3);
    }
}

// The centre follows the cursor pixel for pixel, however the view is turned and however
// far it is, and the rate of a drag's turn does not depend on the window.
TEST(OrbitView, APanMovesTheCentreWithTheCursor) {
    struct Case {
        const char* name;
        std::vector<Input> before;
    };
    const Case cases[] = {
        {"at home", {}},
        {"turned and tilted", {drag(70, 40)}},
        {"closer", {wheel(480)}},
        {"already panned, then turned", {panBy(-40, 30), drag(-60, -20)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrbitView view = cubeView();
        for (const Input& input : c.before) input(view);
        const Vec3 centre = view.target();
        const Pixel start = project(view, centre);
        view.pan(37, -21, fieldOfView, height);
        const Pixel end = project(view, centre);
        EXPECT_NEAR(end.x - start.x, 37.0, 0.05);
        EXPECT_NEAR(end.y - start.y, -21.0, 0.05);
    }
}

TEST(OrbitView, TheEyeNeverEntersTheModelNorRunsOffWithoutEnd) {
    OrbitView view = cubeView();
    // Panned far off, then zoomed right in: the model's sphere stays outside the eye.
    view.pan(900, 0, fieldOfView, height);
    for (int turn = 0; turn < 24; ++turn) {
        view.zoom(120 * 10);
        view.orbit(30, 7);
        EXPECT_GT(distanceBetween(view.eye(), {0, 0, 0}), cubeRadius);
    }
    view.reset();
    view.zoom(-120 * 1000);
    EXPECT_FLOAT_EQ(view.distance(), OrbitView::farthestOfHome * 10.0f);

    // A model of no size still leaves the eye somewhere to stand.
    OrbitView point;
    point.setHome({0.0f, 0.0f, 0.0f}, 2.0f, 0.0f);
    point.zoom(120 * 1000);
    EXPECT_GT(point.distance(), 0.0f);
    EXPECT_GT(distanceBetween(point.eye(), point.target()), 0.0);
}

// The first view the user asks for is the home every later setHome gives and a reset goes
// back to: turned, raised and brought nearer within the eye's bounds, the rest as framed.
TEST(OrbitView, TheChosenFirstViewIsHome) {
    const struct {
        const char* name;
        FirstView chosen;
        float yaw, pitch, distance;
    } cases[] = {
        {"as framed", {}, 0.0f, 25.0f, 10.0f},
        {"turned", {.azimuth = 90.0f}, 90.0f, 25.0f, 10.0f},
        {"turned past half a turn", {.azimuth = -270.0f}, 90.0f, 25.0f, 10.0f},
        {"raised", {.elevationGiven = true, .elevation = 60.0f}, 0.0f, 60.0f, 10.0f},
        {"level", {.elevationGiven = true, .elevation = 0.0f}, 0.0f, 0.0f, 10.0f},
        {"short of the pole", {.elevationGiven = true, .elevation = 89.0f}, 0.0f, 85.0f, 10.0f},
        {"nearer", {.zoom = 2.0f}, 0.0f, 25.0f, 5.0f},
        {"farther", {.zoom = 0.5f}, 0.0f, 25.0f, 20.0f},
        // Outside the model's sphere, and no farther than the wheel may take it.
        {"into the model", {.zoom = 100.0f}, 0.0f, 25.0f, 1.1f * cubeRadius},
        {"off without end", {.zoom = 0.01f}, 0.0f, 25.0f, 80.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OrbitView view;
        view.chooseFirstView(c.chosen);
        view.setHome({1.0f, 2.0f, 3.0f}, 10.0f, cubeRadius, 25.0f);
        EXPECT_FLOAT_EQ(view.yaw(), c.yaw);
        EXPECT_FLOAT_EQ(view.pitch(), c.pitch);
        EXPECT_FLOAT_EQ(view.distance(), c.distance);
        EXPECT_TRUE(view.isAtHome());
        view.orbit(40, 30);
        view.zoom(-240);
        view.reset();
        EXPECT_FLOAT_EQ(view.yaw(), c.yaw);
        EXPECT_FLOAT_EQ(view.distance(), c.distance);
        // Still looking at the target from the chosen distance.
        EXPECT_NEAR(distanceBetween(view.eye(), view.target()), c.distance, 1e-4);
    }
}

}  // namespace
