// The picture: owns the camera, the model, the light shader and the light,
// and draws one frame when asked.
#pragma once

#include "platform/win32.h"

class Camera;
class GlDevice;
class Light;
class LightShader;
class Model;

// The model's current angle in radians: the renderer draws at it, and the
// frame loop advances it once per frame.
extern float rotationAngle;

class SceneRenderer {
public:
    bool initialize(GlDevice* device, HWND window);
    // One frame at the current rotationAngle; always true.
    bool render();
    // Paired with initialize, and safe after any partial start.
    void shutdown();

private:
    GlDevice* device = nullptr;  // not owned
    Camera* camera = nullptr;
    Model* model = nullptr;
    LightShader* shader = nullptr;
    Light* light = nullptr;
};
