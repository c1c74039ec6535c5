// The picture: owns the scene's objects and draws one frame when asked.
#pragma once

#include "platform/win32.h"

class Camera;
class GlDevice;

class SceneRenderer {
public:
    bool initialize(GlDevice* device, HWND window);
    bool render();
    void shutdown();

private:
    GlDevice* device = nullptr;  // not owned
    Camera* camera = nullptr;
};
