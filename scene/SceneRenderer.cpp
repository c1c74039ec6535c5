// Scene set-up, the frame, and release of the scene's objects.
#include "scene/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gl/GlConstants.h"
#include "gl/GlDevice.h"
#include "gl/RenderTarget.h"
#include "import/ImageReader.h"
#include "math/MatrixBuilders.h"
#include "scene/FileCamera.h"
#include "scene/MaterialBinding.h"
#include "scene/ModelLoad.h"
#include "scene/PbrBinding.h"

using namespace glc;

namespace {

// The written view: the eye ten units back from the model, looking along +z.
constexpr float writtenEyeDistance = 10.0f;

// A path that fits the scene's file names, or why not.
bool fitsPathCapacity(const char* path, SceneFailure& failure) {
    if (std::strlen(path) < pathCapacity) return true;
    LoadFailure why;
    why.set("the path is longer than %zu bytes", pathCapacity - 1);
    failure.set(path, why);
    return false;
}

}  // namespace

bool SceneRenderer::initialize(GlDevice* glDevice, const SceneFiles& sceneFiles,
                               SceneFailure& failure, ImportInAdvance* inAdvance) {
    device = glDevice;
    currentFiles = sceneFiles;
    writtenPlanes = {device->getNearPlane(), device->getFarPlane()};
    camera.setPosition(0.0f, 0.0f, -writtenEyeDistance);

    LoadedModel loaded;
    if (!loadModel(*device, sceneFiles, loaded, failure, ModelOpening::atStart, inAdvance)) {
        failure.object = SceneFailure::Object::model;
        failure.fileNamed =
            (sceneFiles.modelNamed && std::strcmp(failure.file, sceneFiles.model) == 0) ||
            (sceneFiles.textureNamed && std::strcmp(failure.file, sceneFiles.texture) == 0);
        return false;
    }
    if (!prepareShading(loaded, sceneFiles.model, failure)) {
        failure.fileNamed = sceneFiles.modelNamed;
        return false;
    }
    model = std::move(loaded.model);
    framing = loaded.framing;
    sphere = loaded.sphere;
    lighting = std::move(loaded.lighting);
    fileCamera = -1;
    warnings = std::move(loaded.warnings);
    files = std::move(loaded.files);
    shownOpening = ModelOpening::atStart;

    if (!shader.initialize(*device, sceneFiles, failure)) {
        failure.object = SceneFailure::Object::shader;
        return false;
    }

    // White light travelling along +x, with a dim ambient floor so that the
    // faces turned away still show their texture.
    light.setDiffuseColor(1.0f, 1.0f, 1.0f, 1.0f);
    light.setDirection(1.0f, 0.0f, 0.0f);
    light.setAmbientLight(0.15f, 0.15f, 0.15f, 1.0f);
    frameModel();
    return true;
}

// The first view of the model now held, which a reset goes back to.
void SceneRenderer::frameModel() {
    if (framing == FramingPolicy::asWritten) {
        // Seen as written: turned about the origin, from ten units back, under the lens's
        // own planes and a light fixed in the world, shining along +x.
        modelOffset = {0.0f, 0.0f, 0.0f};
        orbitView.setHome({0.0f, 0.0f, 0.0f}, writtenEyeDistance, sphere.radius);
        homePlanes = writtenPlanes;
        light.setDirection(1.0f, 0.0f, 0.0f);
        light.setAmbientLight(0.15f, 0.15f, 0.15f, 1.0f);
    } else {
        // A model of one's own has a size and place of its own: it is turned about its
        // centre, seen whole from a distance that fits it, and lit from the viewer's upper
        // left, so the side the viewer sees is the lit one, however the view is turned. The
        // eye stands a little above it, so that a flat model lying in the horizontal plane is
        // seen rather than met edge-on; its sphere is the same from every side, so the
        // distance and planes that fit it straight on fit it from there.
        const ViewFraming fitted =
            frameSphere(sphere.radius, device->getFieldOfView(), device->getAspect());
        modelOffset = {-sphere.centre.x, -sphere.centre.y, -sphere.centre.z};
        orbitView.setHome({0.0f, 0.0f, 0.0f}, fitted.eyeDistance, sphere.radius, framedPitch);
        homePlanes = {fitted.nearPlane, fitted.farPlane};
        constexpr float component = 0.57735027f;  // 1 / sqrt(3)
        viewLightDirection = {component, -component, component};
        light.setAmbientLight(0.3f, 0.3f, 0.3f, 1.0f);
    }
    // The mesh text keeps the window and its black; a model of one's own is multisampled and
    // stands on grey, unless the user chose a background for both.
    if (framing == FramingPolicy::asWritten) multisample.release();
    const DisplayColour background =
        framing == FramingPolicy::fitted ? fittedBackground : DisplayColour{};
    device->setClearColour(backgroundChosen ? chosenBackground : background);
    // Zoomed, the first view stands nearer or farther than the planes that fit the framed one.
    if (orbitView.firstView().zoom != 1.0f) {
        homePlanes = fitClipPlanes(orbitView.distance(), sphere.radius);
    }
    gridStale = true;
    applyClipPlanes();
    applyView();
}

void SceneRenderer::chooseFirstView(const FirstView& chosen) {
    orbitView.chooseFirstView(chosen);
    if (device && model) frameModel();
}

const LoadFailure* SceneRenderer::takeOverlayRefusal() {
    if (!overlayRefused || overlayRefusalTold) return nullptr;
    overlayRefusalTold = true;
    return &overlayRefusal;
}

bool SceneRenderer::overlayReady() {
    if (overlay.ready()) return true;
    if (overlayRefused) return false;
    if (overlay.initialize(*device, overlayRefusal)) return true;
    overlayRefused = true;
    return false;
}

void SceneRenderer::drawMarks(const RenderTarget& target, const Mat4& world, const Mat4& view,
                              const Mat4& projection) {
    const bool any = gridOn || axesOn || edgesOn || !text.lines().empty();
    if (!any || !overlayReady()) return;
    overlay.use();
    const Mat4 viewProjection = multiply(view, projection);
    if (gridOn || axesOn) {
        if (gridStale) {
            // The floor where the model's lowest point stands, moved as the model is.
            const float floor =
                sphere.bottom + (framing == FramingPolicy::fitted ? modelOffset.y : 0.0f);
            gridAndAxes.build(*device, sphere.radius, floor);
            gridStale = false;
        }
        if (gridOn) gridAndAxes.drawGrid(overlay, viewProjection);
        if (axesOn) gridAndAxes.drawAxes(overlay, viewProjection);
    }
    if (edgesOn) {
        // The lines drawn a little nearer than the faces they lie on, so the faces do not
        // hide them; back faces stay culled, their edges with them.
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glEnable(GL_POLYGON_OFFSET_LINE);
        glPolygonOffset(-1.0f, -1.0f);
        glDepthFunc(GL_LEQUAL);
        overlay.uploadColour(edgeColour);
        model->drawEdges(overlay, world, viewProjection);
        glDepthFunc(GL_LESS);
        glDisable(GL_POLYGON_OFFSET_LINE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    text.draw(*device, overlay, target.getWidth(), target.getHeight());
}

void SceneRenderer::chooseBackground(DisplayColour colour) {
    backgroundChosen = true;
    chosenBackground = colour;
    if (device) device->setClearColour(colour);
}

const LoadFailure* SceneRenderer::takeMultisampleRefusal() {
    if (multisampleRefusal.empty() || refusalTold) return nullptr;
    refusalTold = true;
    return &multisampleRefusal;
}

RenderTarget& SceneRenderer::frameTarget() {
    WindowTarget& window = device->windowTarget();
    if (framing != FramingPolicy::fitted) return window;
    if (multisample.fitsWindow()) return multisample;
    // A window resized since the framebuffer was refused may be one it can be made at.
    if (window.getWidth() == refusedWidth && window.getHeight() == refusedHeight) return window;
    LoadFailure why;
    if (multisample.create(*device, why)) return multisample;
    refusedWidth = window.getWidth();
    refusedHeight = window.getHeight();
    if (multisampleRefusal.empty()) multisampleRefusal = why;
    return window;
}

// The camera where the view puts it; a light that goes with the viewer turns with it.
void SceneRenderer::applyView() {
    const Vec3 eye = orbitView.eye();
    camera.setPosition(eye.x, eye.y, eye.z);
    camera.setRotation(orbitView.pitch(), orbitView.yaw(), 0.0f);
    if (framing == FramingPolicy::fitted) {
        const Vec3 direction = orbitView.toWorld(viewLightDirection);
        light.setDirection(direction.x, direction.y, direction.z);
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

void SceneRenderer::leaveFileCamera() {
    if (fileCamera < 0) return;
    fileCamera = -1;
    frameModel();
}

std::size_t SceneRenderer::cameraCount() const {
    return model ? model->getCameras().size() : 0;
}

const std::string& SceneRenderer::cameraName(std::size_t camera) const {
    static const std::string none;
    return camera < cameraCount() ? model->getCameras()[camera].name : none;
}

void SceneRenderer::chooseCamera(int camera) {
    fileCamera = camera >= 0 && std::size_t(camera) < cameraCount() ? camera : -1;
}

void SceneRenderer::orbit(int dx, int dy) {
    leaveFileCamera();
    orbitView.orbit(dx, dy);
    applyView();
}

void SceneRenderer::turnStep(int right, int up) {
    leaveFileCamera();
    orbitView.turnStep(right, up);
    applyView();
}

void SceneRenderer::pan(int dx, int dy) {
    leaveFileCamera();
    orbitView.pan(dx, dy, device->getFieldOfView(), device->getViewportHeight());
    applyClipPlanes();
    applyView();
}

void SceneRenderer::zoom(int wheelDelta) {
    leaveFileCamera();
    orbitView.zoom(wheelDelta);
    applyClipPlanes();
    applyView();
}

void SceneRenderer::resetView() {
    fileCamera = -1;
    frameModel();
}

void SceneRenderer::resize(int width, int height) {
    device->resize(width, height);
    refitToWindow();
}

// A model of one's own fills the same share of the window's smaller side whatever its shape:
// a window turned to portrait does not push it out at the sides. The mesh text keeps the
// view it was written with.
void SceneRenderer::refitToWindow() {
    if (framing != FramingPolicy::fitted) return;
    const ViewFraming fitted =
        frameSphere(sphere.radius, device->getFieldOfView(), device->getAspect());
    if (fitted.eyeDistance == orbitView.homeDistance()) return;
    orbitView.refitHome(fitted.eyeDistance);
    homePlanes = {fitted.nearPlane, fitted.farPlane};
    applyClipPlanes();
    applyView();
}

bool SceneRenderer::reopenModel(SceneFailure& failure) {
    failure = SceneFailure{};
    LoadedModel loaded;
    if (!loadModel(*device, currentFiles, loaded, failure, shownOpening) ||
        !prepareShading(loaded, currentFiles.model, failure)) {
        failure.object = SceneFailure::Object::model;
        return false;
    }
    const bool sameFraming = loaded.framing == framing;
    model = std::move(loaded.model);
    framing = loaded.framing;
    lighting = std::move(loaded.lighting);
    warnings = std::move(loaded.warnings);
    files = std::move(loaded.files);
    if (fileCamera >= 0 && std::size_t(fileCamera) >= cameraCount()) fileCamera = -1;
    // Framed as it was: the sphere, the offset and the view the user has stay, so an edit
    // seen again stands where the last one stood.
    if (!sameFraming) {
        sphere = loaded.sphere;
        frameModel();
    }
    return true;
}

// A fresh model beside the one shown, which stays until the fresh one is whole. The mesh
// text takes the current texture; any other model its own.
bool SceneRenderer::openModel(const char* utf8Path, SceneFailure& failure) {
    failure = SceneFailure{};
    if (!fitsPathCapacity(utf8Path, failure)) return false;
    SceneFiles next = currentFiles;
    std::snprintf(next.model, sizeof next.model, "%s", utf8Path);
    next.modelNamed = true;

    LoadedModel loaded;
    if (!loadModel(*device, next, loaded, failure, ModelOpening::later) ||
        !prepareShading(loaded, utf8Path, failure)) {
        failure.object = SceneFailure::Object::model;
        return false;
    }
    model = std::move(loaded.model);
    framing = loaded.framing;
    sphere = loaded.sphere;
    lighting = std::move(loaded.lighting);
    fileCamera = -1;
    warnings = std::move(loaded.warnings);
    files = std::move(loaded.files);
    shownOpening = ModelOpening::later;
    std::memcpy(currentFiles.model, next.model, sizeof currentFiles.model);
    currentFiles.modelNamed = true;
    frameModel();
    return true;
}

bool SceneRenderer::openTexture(const char* utf8Path, SceneFailure& failure) {
    failure = SceneFailure{};
    if (!fitsPathCapacity(utf8Path, failure)) return false;
    ModelImage picture;
    LoadFailure why;
    if (!readImageFile(utf8Path, picture, why) || !model->replaceTexture(picture, why)) {
        failure.set(utf8Path, why);
        return false;
    }
    // The picture stays the current texture for a mesh text opened next.
    std::snprintf(currentFiles.texture, sizeof currentFiles.texture, "%s", utf8Path);
    currentFiles.textureNamed = true;
    return true;
}

bool SceneRenderer::prepareShading(const LoadedModel& loaded, const char* modelPath,
                                   SceneFailure& failure) {
    if (loaded.model->getShading() != ModelShading::viewer) return true;
    // One program for what this model's vertices carry; the one shown so far stays until the
    // new one is made.
    const VertexExtraKinds carried = loaded.model->getExtraKinds();
    const VertexMotion motion = loaded.model->getMotion();
    if (pbrShader && pbrShader->carries() == carried && pbrShader->moves() == motion) return true;
    LoadFailure why;
    std::string log;
    auto made = std::make_unique<PbrShader>();
    if (!made->initialize(*device, carried, why, log, motion)) {
        failure.set(modelPath, why);
        failure.object = SceneFailure::Object::model;
        failure.detail = log;
        return false;
    }
    pbrShader = std::move(made);
    return true;
}

// A software driver makes the code of a multisampled draw, its resolve and its framebuffer at
// the first such frame, which then costs several frames' time: the first frame is shown at
// once with its edges hard, and the next is smoothed.
RenderTarget& SceneRenderer::presentedTarget() {
    if (framing != FramingPolicy::fitted || multisampledShown) return frameTarget();
    multisampledShown = true;
    return device->windowTarget();
}

void SceneRenderer::render(float rotationAngle) {
    RenderTarget& target = presentedTarget();
    drawFrame(target, rotationAngle);
    target.present();
}

bool SceneRenderer::readFrame(float rotationAngle, FramePixels& frame) {
    return readFrame(frameTarget(), rotationAngle, frame);
}

bool SceneRenderer::readFrame(RenderTarget& target, float rotationAngle, FramePixels& frame) {
    drawFrame(target, rotationAngle);
    return target.read(frame);
}

void SceneRenderer::drawFrame(RenderTarget& target, float rotationAngle) {
    target.bind();
    device->beginScene();
    camera.render();

    // The model turns about its vertical axis (a fitted one about its centre); the
    // device's own world matrix stays the identity.
    Mat4 world = rotationY(rotationAngle);
    if (framing == FramingPolicy::fitted) world = multiply(translation(modelOffset), world);
    Mat4 view = camera.getViewMatrix();
    // The window's own lens; a target of another shape sees through the same field of view
    // and planes at its own aspect.
    const bool windowShape = target.getWidth() == device->getViewportWidth() &&
                             target.getHeight() == device->getViewportHeight();
    Mat4 projection = windowShape ? device->getProjectionMatrix()
                                  : perspectiveFovLH(device->getFieldOfView(),
                                                     static_cast<float>(target.getWidth()) /
                                                         static_cast<float>(target.getHeight()),
                                                     device->getNearPlane(), device->getFarPlane());
    if (fileCamera >= 0) chosenCameraLens(target, view, projection);
    const Vec3 direction = light.getDirection();
    const Vec4 diffuse = light.getDiffuseColor();
    const Vec4 ambient = light.getAmbientLight();

    if (model->getShading() == ModelShading::viewer) {
        drawShaded(world, view, projection, target.getHeight());
    } else {
        device->gl().glUseProgram(shader.getProgram());
        // A uniform the program lacks leaves its old value; the frame is still drawn.
        shader.setShaderParameters(*device, world, view, projection, direction, diffuse, ambient);
        if (pointSize > 0.0f) glPointSize(pointSize);
        MaterialBinding binding(*device, shader, diffuse, ambient);
        model->draw(shader, binding, world);
    }
    drawMarks(target, world, view, projection);
}

// The file's camera stands where its node puts it in the model, moved as the model is to be
// turned about its centre but not turned with it. Its lens takes the target's own shape; an
// orthographic one without a far plane reaches past the whole model.
void SceneRenderer::chosenCameraLens(const RenderTarget& target, Mat4& view,
                                     Mat4& projection) const {
    const ModelCamera& chosen = model->getCameras()[std::size_t(fileCamera)];
    const std::vector<Mat4>& worlds = model->nodeWorlds();
    if (chosen.node < 0 || std::size_t(chosen.node) >= worlds.size()) return;
    const Mat4 placed = multiply(worlds[std::size_t(chosen.node)], translation(modelOffset));
    view = fileCameraView(placed);
    const double x = placed.m[12], y = placed.m[13], z = placed.m[14];
    const float beyond =
        static_cast<float>(std::sqrt(x * x + y * y + z * z) + 2.0 * sphere.radius + 1.0);
    const float aspect =
        static_cast<float>(target.getWidth()) / static_cast<float>(std::max(target.getHeight(), 1));
    projection = fileCameraProjection(chosen, aspect, beyond);
}

// The viewer's own shading: the key light from where the view puts it, the studio about the
// viewer.
void SceneRenderer::drawShaded(const Mat4& world, const Mat4& view, const Mat4& projection,
                               int targetHeight) {
    device->gl().glUseProgram(pbrShader->getProgram());
    glPointSize(pointSize > 0.0f ? pointSize : pointSizeFor(targetHeight));
    pbrShader->uploadFrame(view, projection, light.getDirection());
    // The file's own lights turn with the model they belong to.
    pbrShader->uploadLights(lighting.any() ? placeFileLights(model->getLights(), lighting,
                                                             model->nodeWorlds(), world, view)
                                           : ShaderLights{});
    PbrBinding binding(*device, *pbrShader);
    model->drawShaded(*pbrShader, binding, world, view);
}

std::size_t SceneRenderer::animationCount() const {
    return model ? model->animationCount() : 0;
}

const std::string& SceneRenderer::animationName(std::size_t animation) const {
    static const std::string none;
    return model ? model->animationName(animation) : none;
}

void SceneRenderer::chooseAnimation(int which) {
    if (model) model->chooseAnimation(which);
}

int SceneRenderer::chosenAnimation() const {
    return model ? model->chosenAnimation() : AnimationPlayer::noAnimation;
}

bool SceneRenderer::animates() const {
    return model && model->animates();
}

void SceneRenderer::poseAt(double seconds) {
    if (model) model->poseAt(seconds);
}

void SceneRenderer::shutdown() {
    if ((shader.getProgram() != 0 || pbrShader) && device) {
        // The program is current from the first frame on, and GL keeps a
        // deleted program alive for as long as it is current.
        device->gl().glUseProgram(0);
    }
    shader.shutdown();
    pbrShader.reset();
    gridAndAxes.release();
    gridStale = true;
    text.release();
    overlay.shutdown();
    model.reset();
    multisample.release();
    device = nullptr;
}
