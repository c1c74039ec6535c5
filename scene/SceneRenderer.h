// The picture: owns the camera, the model, the light shader and the light,
// and draws one frame when asked.
#pragma once

#include "platform/win32.h"

class Camera;
class GlDevice;
class Light;
class LightShader;
class Model;
struct SceneFiles;

class SceneRenderer {
public:
    bool initialize(GlDevice* device, HWND window, const SceneFiles& files);
    // One frame with the model turned by rotationAngle radians about its
    // vertical axis; always true.
    bool render(float rotationAngle);
    // Paired with initialize, and safe after any partial start.
    void shutdown();

private:
    GlDevice* device = nullptr;  // not owned
    Camera* camera = nullptr;
    Model* model = nullptr;
    LightShader* shader = nullptr;
    Light* light = nullptr;
};
