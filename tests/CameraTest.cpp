// Tests for the camera's view matrix under position and rotation changes.
#include "scene/Camera.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Checks the view matrix of Camera element by element against matrices written out by hand. A
// camera is placed and turned, in degrees, then render is called, and only after that is
// getViewMatrix read. The sixteen floats hold right, up and forward as the first three columns
// (elements 0, 4, 8 for right) and the translation in elements 12 to 14. The table allows a small
// tolerance for its rounded sines, while the other tests mostly demand exact values.
struct CameraCase {
    const char* name;
    Vec3 position;
    Vec3 rotationDegrees;
    std::array<float, 16> expectedView;
};

TEST(Camera, ViewMatrixFollowsPositionAndRotation) {
    // Sine and cosine of 30 degrees. The translation is minus the position's dot product with each
    // axis: at height 5, up (0,c,s) gives -5c, about -4.33, and forward (0,-s,c) gives 5s, or 2.5.
    const float s = 0.5f;
    const float c = 0.8660254f;
    const CameraCase cases[] = {
        {.name = "offset",
         .position = {2, -3, 4},
         .rotationDegrees = {0, 0, 0},
         .expectedView = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -2, 3, -4, 1}},
        // Looking down 30 degrees from above: forward (0,-s,c), up (0,c,s).
        {.name = "pitched down",
         .position = {0, 5, 0},
         .rotationDegrees = {30, 0, 0},
         .expectedView = {1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, -5 * c, 5 * s, 1}},
        {.name = "turned right",
         .position = {3, 0, 0},
         .rotationDegrees = {0, 90, 0},
         .expectedView = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -3, 1}},
        // Rolling 90 degrees lays the world's up axis along the screen's x.
        {.name = "rolled",
         .position = {1, 0, 0},
         .rotationDegrees = {0, 0, 90},
         .expectedView = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1}},
    };
    for (const CameraCase& tc : cases) {
        Camera camera;
        camera.setPosition(tc.position.x, tc.position.y, tc.position.z);
        camera.setRotation(tc.rotationDegrees.x, tc.rotationDegrees.y, tc.rotationDegrees.z);
        camera.render();
        const Mat4 view = camera.getViewMatrix();
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(view.m[i], tc.expectedView[i], 1e-6) << tc.name << " element " << i;
        }
    }
}

TEST(Camera, UnrotatedViewIsExactTranslation) {
    Camera defaultCamera;
    Camera backedOff;
    // The view moves the world opposite to the camera, so stepping back to z = -10 must show up as
    // +10 in element 14.
    backedOff.setPosition(0.0f, 0.0f, -10.0f);
    const struct {
        const char* name;
        Camera* camera;
        float expectedZ;
    } cases[] = {{"default", &defaultCamera, 0.0f}, {"backed off ten", &backedOff, 10.0f}};

    for (const auto& tc : cases) {
        tc.camera->render();
        const Mat4 view = tc.camera->getViewMatrix();
        const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, tc.expectedZ, 1};
        for (int i = 0; i < 16; ++i) {
            // Compared by value: zero translations come out as -0.
            EXPECT_EQ(view.m[i], expected[i]) << tc.name << " element " << i;
        }
    }
}

TEST(Camera, YawOfNinetyTurnsForwardOntoXAndKeepsUpExact) {
    Camera camera;
    camera.setRotation(0.0f, 90.0f, 0.0f);
    camera.render();
    const Mat4 view = camera.getViewMatrix();

    // The third column of the view is the forward direction, the second is up.
    EXPECT_EQ(view.m[2], 1.0f);
    EXPECT_EQ(view.m[6], 0.0f);
    EXPECT_NEAR(view.m[10], 0.0f, 1e-7);
    // With the line above, this pins the element between -1e-7 and 0, so even an exact zero fails.
    EXPECT_LT(view.m[10], 0.0f) << "cos of the float nearest pi/2 is about -4.4e-8";

    EXPECT_EQ(view.m[1], 0.0f);
    EXPECT_EQ(view.m[5], 1.0f);
    EXPECT_EQ(view.m[9], 0.0f);
}

}  // namespace
