// Scene set-up, the frame, and release of the scene's objects.
#include "scene/SceneRenderer.h"

#include <new>

#include "gl/GlDevice.h"
#include "math/MatrixBuilders.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/LightShader.h"
#include "scene/Model.h"
#include "scene/SceneFiles.h"
#include "scene/SceneTexts.h"

bool SceneRenderer::initialize(GlDevice* glDevice, HWND window, const SceneFiles& files) {
    device = glDevice;

    // The eye sits ten units back from the model, looking along +z.
    camera = new (std::nothrow) Camera;
    if (!camera) return false;
    camera->setPosition(0.0f, 0.0f, -10.0f);

    model = new (std::nothrow) Model;
    if (!model) return false;
    if (!model->initialize(device, files)) {
        MessageBoxW(window, sceneText::modelFailed, sceneText::errorCaption, MB_OK);
        return false;
    }

    shader = new (std::nothrow) LightShader;
    if (!shader) return false;
    if (!shader->initialize(device, window, files)) {
        MessageBoxW(window, sceneText::shaderFailed, sceneText::errorCaption, MB_OK);
        return false;
    }

    // White light travelling along +x, with a dim ambient floor so that the
    // faces turned away still show their texture.
    light = new (std::nothrow) Light;
    if (!light) return false;
    light->setDiffuseColor(1.0f, 1.0f, 1.0f, 1.0f);
    light->setDirection(1.0f, 0.0f, 0.0f);
    light->setAmbientLight(0.15f, 0.15f, 0.15f, 1.0f);
    return true;
}

bool SceneRenderer::render(float rotationAngle) {
    device->beginScene();
    camera->render();

    Mat4 world = device->getWorldMatrix();
    const Mat4 view = camera->getViewMatrix();
    const Mat4 projection = device->getProjectionMatrix();
    const Vec3 direction = light->getDirection();
    const Vec4 diffuse = light->getDiffuseColor();
    const Vec4 ambient = light->getAmbientLight();

    // The model turns about its vertical axis; the device's own world matrix
    // stays the identity.
    world = rotationY(rotationAngle);

    device->gl().glUseProgram(shader->getProgram());
    // A uniform the program lacks leaves its old value; the frame is still drawn.
    shader->setShaderParameters(device, world, view, projection, direction, diffuse, ambient);
    model->render(device);

    device->endScene();
    return true;
}

void SceneRenderer::shutdown() {
    delete light;
    light = nullptr;
    if (shader) {
        // The program is current from the first frame on, and GL keeps a
        // deleted program alive for as long as it is current.
        if (device) device->gl().glUseProgram(0);
        shader->shutdown(device);
        delete shader;
        shader = nullptr;
    }
    if (model) {
        model->shutdown(device);
        delete model;
        model = nullptr;
    }
    delete camera;
    camera = nullptr;
    device = nullptr;
}
