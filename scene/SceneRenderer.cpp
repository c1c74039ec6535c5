// Scene set-up, the frame, and release of the scene's objects.
#include "scene/SceneRenderer.h"

#include <new>

#include "gl/GlDevice.h"
#include "scene/Camera.h"

bool SceneRenderer::initialize(GlDevice* glDevice, HWND) {
    device = glDevice;

    // The eye sits ten units back from the model, looking along +z.
    camera = new (std::nothrow) Camera;
    if (!camera) return false;
    camera->setPosition(0.0f, 0.0f, -10.0f);
    return true;
}

bool SceneRenderer::render() {
    device->beginScene();
    camera->render();
    device->endScene();
    return true;
}

void SceneRenderer::shutdown() {
    delete camera;
    camera = nullptr;
    device = nullptr;
}
