// The scene: the camera, the model, the light shader and the light, composed into a frame;
// the view the user moves; opening another model or picture. It draws and reads files and
// says what failed; telling the user is the application's.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "gl/DisplayColour.h"
#include "gl/FramePixels.h"
#include "gl/MultisampleTarget.h"
#include "scene/Camera.h"
#include "scene/FileLights.h"
#include "scene/Framing.h"
#include "scene/GridAndAxes.h"
#include "scene/Light.h"
#include "scene/LightShader.h"
#include "scene/Model.h"
#include "scene/ModelLoad.h"
#include "scene/OrbitView.h"
#include "scene/OverlayShader.h"
#include "scene/OverlayText.h"
#include "scene/PbrShader.h"
#include "scene/SceneFailure.h"
#include "scene/SceneFiles.h"

class GlDevice;
class RenderTarget;

class SceneRenderer {
public:
    // What a model of one's own stands on unless the user chose: a grey that black, white and
    // every saturated colour stand out from, and well apart from 0.3, the ambient floor of a
    // white face turned from the light, which would vanish into it.
    static constexpr DisplayColour fittedBackground = {51, 51, 51};  // #333333

    SceneRenderer() = default;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;
    ~SceneRenderer() { shutdown(); }

    // The camera, then the model from its files, the light shader, the light. On failure
    // failure says which object could not be made, the file that failed and why. A model
    // file other than the mesh text comes from inAdvance where one is given.
    bool initialize(GlDevice* device, const SceneFiles& files, SceneFailure& failure,
                    ImportInAdvance* inAdvance = nullptr);
    // One frame with the model turned by rotationAngle radians about its vertical axis,
    // presented.
    void render(float rotationAngle);
    // Paired with initialize, and safe after any partial start.
    void shutdown();

    // The background for every model from now on, the mesh text's included. Without it a
    // model of one's own stands on fittedBackground and the mesh text on black.
    void chooseBackground(DisplayColour colour);
    // A model of one's own is drawn multisampled into a framebuffer of the window's size,
    // resolved into the window's back buffer; where that framebuffer cannot be made, straight
    // into the window. Why not, the first time only (null otherwise): the user is told once.
    const LoadFailure* takeMultisampleRefusal();
    // The model shown is one of one's own, whose frames are multisampled where they can be.
    bool drawsSmoothed() const { return framing == FramingPolicy::fitted; }
    // The target of a model of one's own's frames now: multisampled or not.
    const MultisampleTarget& multisampleTarget() const { return multisample; }

    // The view the user moves, in window pixels; the next frame shows it.
    // Left drag: dx turns about the vertical axis (drag right, the model turns right), dy
    // tilts it, short of the poles.
    void orbit(int dx, int dy);
    // Right or middle drag: the model's centre follows the cursor.
    void pan(int dx, int dy);
    // A wheel delta, 120 a notch: forward (> 0) is closer, never into the model.
    void zoom(int wheelDelta);
    // The arrow keys: one step a unit, as a drag would turn the model.
    void turnStep(int right, int up);
    // Back to the first, framed view: the model framed afresh for the window's shape now.
    void resetView();
    // No view change since the start, the last reset, or the last model opened.
    bool isViewAtStart() const { return orbitView.isAtHome(); }

    // The cameras the model's file brings, in the file's order, each with its name (empty
    // where the file gives none).
    std::size_t cameraCount() const;
    const std::string& cameraName(std::size_t camera) const;
    // The view from one of the file's cameras: from its node's place (the model at the place
    // it is framed about, so at the angle 0 the camera sees it as the file's author set it; a
    // turning model turns in front of the camera), through its lens, undistorted at the
    // window's shape. -1, or a camera the model does not have, is the viewer's own view again,
    // as it was left. A drag, a wheel or an arrow key on a file's camera goes back to the
    // first, framed view and moves it from there; a reset or another model opened leaves the
    // file's camera too.
    void chooseCamera(int camera);
    int chosenCamera() const { return fileCamera; }

    // The viewer's own marks, none until chosen: a grid on the floor under the model, the axes
    // through the point it turns about (x red, y green, z blue), and the edges of its
    // triangles in black over its faces (so darker than any face they cross, the mesh text's
    // unlit side included). Each shows from the next frame on.
    static constexpr Vec3 edgeColour = {0.0f, 0.0f, 0.0f};
    void showGrid(bool on) { gridOn = on; }
    void showAxes(bool on) { axesOn = on; }
    void showEdges(bool on) { edgesOn = on; }
    bool gridShown() const { return gridOn; }
    bool axesShown() const { return axesOn; }
    bool edgesShown() const { return edgesOn; }
    // Lines written over the frame's top left corner in the program's own font; none for
    // none.
    void showText(std::vector<std::string> lines) { text.setLines(std::move(lines)); }
    // The marks could not be drawn (their program was refused): why, the first time only.
    const LoadFailure* takeOverlayRefusal();
    // The first view of every model from now on (the next reset's too), as the user asked.
    void chooseFirstView(const FirstView& chosen);
    // How wide a point is drawn, in pixels; 0 for the few pixels that fit the frame's size.
    void choosePointSize(float pixels) { pointSize = pixels; }
    // The triangles of the model shown that a frame draws.
    std::size_t triangleCount() const { return model ? model->triangleCount() : 0; }

    // The client area's new size: the picture stays centred and undistorted. 0 x 0
    // (minimised) is ignored.
    void resize(int width, int height);

    // The model from another file (any format the loader reads), framed afresh; or a
    // picture in place of the model's texture (on every part that has texture
    // coordinates, each keeping its base colour). On failure what is shown stays exactly
    // as it was, and failure says which file failed and why.
    bool openModel(const char* utf8Path, SceneFailure& failure);
    bool openTexture(const char* utf8Path, SceneFailure& failure);
    // What the import left out of the model last read by initialize or openModel (a picture
    // it could not have), for the caller to say.
    const ImportWarnings& loadWarnings() const { return warnings; }
    // Every file the model shown was read from: its own first, then what it named.
    const std::vector<std::string>& modelFiles() const { return files; }
    // The model shown read again from its files, as it was first opened, and seen as it is
    // now seen: the view, the file's camera chosen and the framing stay. On failure what is
    // shown stays exactly as it was.
    bool reopenModel(SceneFailure& failure);

    // The model's animations (see AnimationPlayer): how many and their names; which plays,
    // an index, AnimationPlayer::allAnimations or noAnimation (the rest pose until the next
    // poseAt); whether what is chosen moves anything. A model opened plays its first, at time
    // 0, until the application poses it at another time; the next frame drawn or read shows
    // the pose. The framed view is that of the pose at time 0, and is not fitted again as
    // the model moves.
    std::size_t animationCount() const;
    const std::string& animationName(std::size_t animation) const;
    void chooseAnimation(int which);
    int chosenAnimation() const;
    bool animates() const;
    void poseAt(double seconds);

    // The frame at this angle, drawn into the back buffer and read back without being
    // presented: what the window would show, at its size. False when there is no memory
    // for it.
    bool readFrame(float rotationAngle, FramePixels& frame);
    // The same into any target (an offscreen framebuffer of a size of its own, seen through
    // the same lens at its own shape), and read back from it.
    void drawFrame(RenderTarget& target, float rotationAngle);
    bool readFrame(RenderTarget& target, float rotationAngle, FramePixels& frame);

private:
    void frameModel();
    // The first view's distance for the window's shape now, the view moving with it.
    void refitToWindow();
    // The viewer's shading with its studio, made the first time a model needs it; on
    // failure failure names the model that needed it and says why.
    bool prepareShading(const LoadedModel& loaded, const char* modelPath, SceneFailure& failure);
    void drawShaded(const Mat4& world, const Mat4& view, const Mat4& projection, int targetHeight);
    // Where the frame of the model shown goes: the multisampled framebuffer for a model of
    // one's own (made, or made again at the window's size, on the way), else the window.
    RenderTarget& frameTarget();
    // Where a presented frame goes: the run's first frame of a model of one's own straight
    // into the window, every later one where frameTarget says.
    RenderTarget& presentedTarget();
    void applyView();
    // The marks chosen, over the model just drawn through view and projection at turn world.
    void drawMarks(const RenderTarget& target, const Mat4& world, const Mat4& view,
                   const Mat4& projection);
    bool overlayReady();
    void applyClipPlanes();
    // The chosen file camera's view and lens for a frame on target.
    void chosenCameraLens(const RenderTarget& target, Mat4& view, Mat4& projection) const;
    // Back to the framed view where a file's camera is chosen, before the user moves it.
    void leaveFileCamera();

    GlDevice* device = nullptr;  // not owned
    Camera camera;
    std::unique_ptr<Model> model;
    ImportWarnings warnings;
    std::vector<std::string> files;
    // How the model shown was opened, for reading it again the same way.
    ModelOpening shownOpening = ModelOpening::atStart;
    LightShader shader;
    // Every model but the mesh text is drawn with these.
    // The viewer's shading, made for the model shown when it first needs it.
    std::unique_ptr<PbrShader> pbrShader;
    Light light;
    // How the model shown is first seen, and the sphere that holds it.
    FramingPolicy framing = FramingPolicy::asWritten;
    ModelSphere sphere;
    // Where a fitted model is moved to be turned about its centre.
    Vec3 modelOffset = {0.0f, 0.0f, 0.0f};
    // The model's own lights it is shown under, and the file's camera it is seen from (-1:
    // the viewer's own view).
    FileLighting lighting;
    int fileCamera = -1;

    // The files the model was read from, for the next one opened.
    SceneFiles currentFiles;
    OrbitView orbitView;
    // The lens's planes as the device was made, and those of the first view.
    ClipPlanes writtenPlanes = {0.0f, 0.0f};
    ClipPlanes homePlanes = {0.0f, 0.0f};
    // The light's direction in the view's own frame, for a model lit from the viewer.
    Vec3 viewLightDirection = {0.0f, 0.0f, 0.0f};

    // The marks: which are on, their program and lines, made when first wanted.
    bool gridOn = false;
    bool axesOn = false;
    bool edgesOn = false;
    float pointSize = 0.0f;
    OverlayShader overlay;
    bool overlayRefused = false;
    LoadFailure overlayRefusal;
    bool overlayRefusalTold = false;
    GridAndAxes gridAndAxes;
    bool gridStale = true;
    OverlayText text;

    bool backgroundChosen = false;
    DisplayColour chosenBackground;
    MultisampleTarget multisample;
    // A multisampled frame has been presented: the driver has made its paths for one.
    bool multisampledShown = false;
    // The window's size when the framebuffer could not be made: not tried again at that size.
    int refusedWidth = 0;
    int refusedHeight = 0;
    LoadFailure multisampleRefusal;
    bool refusalTold = false;
};
