// Scene set-up, the frame, and release of the scene's objects.
#include "scene/SceneRenderer.h"

#include <new>

#include <cwchar>
#include <iterator>

#include "gl/GlConstants.h"
#include "gl/GlDevice.h"
#include "math/MatrixBuilders.h"
#include "platform/Utf8Path.h"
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
        showModelFailure(window, files);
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
    if (model->isImported()) frameImportedModel();
    return true;
}

// A model of one's own has a size and place of its own: it is turned about its centre,
// seen whole from a distance that fits it, and lit from the viewer's upper left, so the
// side the viewer sees is the lit one.
void SceneRenderer::frameImportedModel() {
    const ModelSphere& sphere = model->getSphere();
    const ViewFraming framing =
        frameSphere(sphere.radius, device->getFieldOfView(), device->getAspect());
    modelOffset = {-sphere.centre.x, -sphere.centre.y, -sphere.centre.z};
    camera->setPosition(0.0f, 0.0f, -framing.eyeDistance);
    device->setClipPlanes(framing.nearPlane, framing.farPlane);
    constexpr float component = 0.57735027f;  // 1 / sqrt(3)
    light->setDirection(component, -component, component);
    light->setAmbientLight(0.3f, 0.3f, 0.3f, 1.0f);
}

// The written box; where the user named the file that failed, one more line says why, as
// the line on stderr did.
void SceneRenderer::showModelFailure(HWND window, const SceneFiles& files) const {
    const char* failed = model->getFailedFile();
    const bool named = failed != nullptr && !model->getFailure().empty() &&
                       ((files.modelNamed && failed == files.model) ||
                        (files.textureNamed && failed == files.texture));
    if (!named) {
        MessageBoxW(window, sceneText::modelFailed, sceneText::errorCaption, MB_OK);
        return;
    }
    static char line[loadFailureLineCapacity];
    formatLoadFailure(failed, model->getFailure(), line);
    static wchar_t text[loadFailureLineCapacity + 64];
    const int length = std::swprintf(text, std::size(text), L"%ls\n", sceneText::modelFailed);
    if (length < 0 || !utf8ToWindowText(line, text + length, std::size(text) - length)) {
        std::swprintf(text, std::size(text), L"%ls", sceneText::modelFailed);
    }
    MessageBoxW(window, text, sceneText::errorCaption, MB_OK);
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
    if (model->isImported()) {
        world = multiply(translation(modelOffset), world);
        renderParts(world, view, projection, direction, diffuse, ambient);
    } else {
        // A uniform the program lacks leaves its old value; the frame is still drawn.
        shader->setShaderParameters(device, world, view, projection, direction, diffuse, ambient);
        model->render(device);
    }

    device->endScene();
    return true;
}

// Each part in its own colour: the light's colours scaled by the part's base colour give
// the texture times that colour, with the written shader.
void SceneRenderer::renderParts(const Mat4& world, const Mat4& view, const Mat4& projection,
                                const Vec3& direction, const Vec4& diffuse, const Vec4& ambient) {
    for (int part = 0; part < model->getPartCount(); ++part) {
        const Vec4 color = model->getPartColor(part);
        const Vec4 partDiffuse = {diffuse.x * color.x, diffuse.y * color.y, diffuse.z * color.z,
                                  diffuse.w * color.w};
        const Vec4 partAmbient = {ambient.x * color.x, ambient.y * color.y, ambient.z * color.z,
                                  ambient.w * color.w};
        shader->setShaderParameters(device, world, view, projection, direction, partDiffuse,
                                    partAmbient);
        model->renderPart(device, part);
    }
    // The written state between frames: back faces culled.
    glEnable(glc::GL_CULL_FACE);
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
