// Scene set-up, the frame, and release of the scene's objects.
#include "scene/SceneRenderer.h"

#include <new>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>

#include "gl/GlConstants.h"
#include "gl/GlDevice.h"
#include "import/ModelImport.h"
#include "math/MatrixBuilders.h"
#include "platform/Utf8Path.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/LightShader.h"
#include "scene/Model.h"
#include "scene/SceneFiles.h"
#include "scene/SceneTexts.h"

namespace {

// The written view: the eye ten units back from the model, looking along +z.
constexpr float writtenEyeDistance = 10.0f;

// A path that fits the scene's file names, or why not.
bool fitsPathCapacity(const char* path, LoadFailure& why) {
    if (std::strlen(path) < pathCapacity) return true;
    why.set("the path is longer than %zu bytes", pathCapacity - 1);
    reportLoadFailure(path, why);
    return false;
}

}  // namespace

bool SceneRenderer::initialize(GlDevice* glDevice, HWND window, const SceneFiles& sceneFiles) {
    device = glDevice;
    currentFiles = sceneFiles;
    writtenPlanes = {device->getNearPlane(), device->getFarPlane()};

    camera = new (std::nothrow) Camera;
    if (!camera) return false;
    camera->setPosition(0.0f, 0.0f, -writtenEyeDistance);

    model = new (std::nothrow) Model;
    if (!model) return false;
    if (!model->initialize(device, sceneFiles)) {
        showModelFailure(window, sceneFiles);
        return false;
    }

    shader = new (std::nothrow) LightShader;
    if (!shader) return false;
    if (!shader->initialize(device, window, sceneFiles)) {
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
    frameModel();
    return true;
}

// The first view of the model now held, which a reset goes back to.
void SceneRenderer::frameModel() {
    if (model->isImported()) {
        frameImportedModel();
    } else {
        frameWrittenModel();
    }
    applyClipPlanes();
    applyView();
}

// The mesh text is seen as written: turned about the origin, from ten units back, under
// the lens's own planes and a light fixed in the world, shining along +x.
void SceneRenderer::frameWrittenModel() {
    modelOffset = {0.0f, 0.0f, 0.0f};
    orbitView.setHome({0.0f, 0.0f, 0.0f}, writtenEyeDistance, model->getSphere().radius);
    homePlanes = writtenPlanes;
    light->setDirection(1.0f, 0.0f, 0.0f);
    light->setAmbientLight(0.15f, 0.15f, 0.15f, 1.0f);
}

// A model of one's own has a size and place of its own: it is turned about its centre,
// seen whole from a distance that fits it, and lit from the viewer's upper left, so the
// side the viewer sees is the lit one, however the view is turned.
void SceneRenderer::frameImportedModel() {
    const ModelSphere& sphere = model->getSphere();
    const ViewFraming framing =
        frameSphere(sphere.radius, device->getFieldOfView(), device->getAspect());
    modelOffset = {-sphere.centre.x, -sphere.centre.y, -sphere.centre.z};
    orbitView.setHome({0.0f, 0.0f, 0.0f}, framing.eyeDistance, sphere.radius);
    homePlanes = {framing.nearPlane, framing.farPlane};
    constexpr float component = 0.57735027f;  // 1 / sqrt(3)
    viewLightDirection = {component, -component, component};
    light->setAmbientLight(0.3f, 0.3f, 0.3f, 1.0f);
}

// The camera where the view puts it; a light that goes with the viewer turns with it.
void SceneRenderer::applyView() {
    const Vec3 eye = orbitView.eye();
    camera->setPosition(eye.x, eye.y, eye.z);
    camera->setRotation(orbitView.pitch(), orbitView.yaw(), 0.0f);
    if (model->isImported()) {
        const Vec3 direction = orbitView.toWorld(viewLightDirection);
        light->setDirection(direction.x, direction.y, direction.z);
    }
}

// The first view keeps its own planes (the written ones for the mesh text); any other
// distance or target gets planes that fit the model's sphere from there.
void SceneRenderer::applyClipPlanes() {
    if (orbitView.keepsHomeDepths()) {
        device->setClipPlanes(homePlanes.nearPlane, homePlanes.farPlane);
        return;
    }
    const ClipPlanes planes = fitClipPlanes(orbitView.distance(), orbitView.reach());
    device->setClipPlanes(planes.nearPlane, planes.farPlane);
}

void SceneRenderer::orbit(int dx, int dy) {
    orbitView.orbit(dx, dy);
    applyView();
}

void SceneRenderer::turnStep(int right, int up) {
    orbitView.turnStep(right, up);
    applyView();
}

void SceneRenderer::pan(int dx, int dy) {
    orbitView.pan(dx, dy, device->getFieldOfView(), device->getViewportHeight());
    applyClipPlanes();
    applyView();
}

void SceneRenderer::zoom(int wheelDelta) {
    orbitView.zoom(wheelDelta);
    applyClipPlanes();
    applyView();
}

void SceneRenderer::resetView() {
    frameModel();
}

void SceneRenderer::resize(int width, int height) {
    device->resize(width, height);
}

// A fresh model beside the one shown, which stays until the fresh one is whole. The mesh
// text takes the current texture; any other model its own.
bool SceneRenderer::openModel(const char* utf8Path, LoadFailure& why) {
    why.clear();
    if (!fitsPathCapacity(utf8Path, why)) return false;
    SceneFiles next = currentFiles;
    std::snprintf(next.model, sizeof next.model, "%s", utf8Path);
    next.modelNamed = true;
    if (modelFormatOf(utf8Path) != ModelFormat::meshText) next.textureNamed = false;

    Model* fresh = new (std::nothrow) Model;
    if (!fresh) {
        why.set("no memory for another model");
        reportLoadFailure(utf8Path, why);
        return false;
    }
    if (!fresh->initialize(device, next)) {
        describeFailure(*fresh, next, why);
        fresh->shutdown(device);
        delete fresh;
        return false;
    }
    model->shutdown(device);
    delete model;
    model = fresh;
    std::memcpy(currentFiles.model, next.model, sizeof currentFiles.model);
    currentFiles.modelNamed = true;
    frameModel();
    return true;
}

// Why a fresh model failed, for a line that names the model: a file other than the model
// (its texture) is named in the reason.
void SceneRenderer::describeFailure(const Model& fresh, const SceneFiles& tried,
                                    LoadFailure& why) const {
    const char* failed = fresh.getFailedFile();
    if (failed == nullptr || fresh.getFailure().empty()) {
        why.set("could not be read");
        reportLoadFailure(tried.model, why);
    } else if (failed == tried.model) {
        why = fresh.getFailure();
    } else {
        static char shown[4 * pathCapacity];
        escapeControls(failed, shown, sizeof shown);
        why.set("%s: %s", shown, fresh.getFailure().text());
    }
}

bool SceneRenderer::openTexture(const char* utf8Path, LoadFailure& why) {
    why.clear();
    if (!fitsPathCapacity(utf8Path, why)) return false;
    if (!model->replaceTexture(device, utf8Path, why)) return false;
    // The picture stays the current texture for a mesh text opened next.
    std::snprintf(currentFiles.texture, sizeof currentFiles.texture, "%s", utf8Path);
    currentFiles.textureNamed = true;
    return true;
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
    drawFrame(rotationAngle);
    device->endScene();
    return true;
}

bool SceneRenderer::readFrame(float rotationAngle, FramePixels& frame) {
    drawFrame(rotationAngle);
    return device->readPixels(frame);
}

void SceneRenderer::drawFrame(float rotationAngle) {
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
