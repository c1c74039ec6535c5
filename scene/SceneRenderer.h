// The picture: owns the camera, the model, the light shader and the light,
// and draws one frame when asked.
#pragma once

#include "gl/FramePixels.h"
#include "math/Mat4.h"
#include "math/Vec3.h"
#include "math/Vec4.h"
#include "platform/LoadFailure.h"
#include "platform/win32.h"
#include "scene/Framing.h"
#include "scene/OrbitView.h"
#include "scene/SceneFiles.h"

class Camera;
class GlDevice;
class Light;
class LightShader;
class Model;

class SceneRenderer {
public:
    bool initialize(GlDevice* device, HWND window, const SceneFiles& files);
    // One frame with the model turned by rotationAngle radians about its
    // vertical axis; always true.
    bool render(float rotationAngle);
    // Paired with initialize, and safe after any partial start.
    void shutdown();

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

    // The client area's new size: the picture stays centred and undistorted. 0 x 0
    // (minimised) is ignored.
    void resize(int width, int height);

    // The model from another file (any format Model reads), framed afresh; or a picture
    // in place of the model's texture (of a model of one's own: on every part that has
    // texture coordinates, each keeping its base colour). On failure what is shown stays exactly as it was,
    // and why says why, for formatLoadFailure with the path given; the line on stderr
    // is already written.
    bool openModel(const char* utf8Path, LoadFailure& why);
    bool openTexture(const char* utf8Path, LoadFailure& why);

    // The frame at this angle, drawn into the back buffer and read back without being
    // presented: what the window would show, at its size. False when there is no memory
    // for it.
    bool readFrame(float rotationAngle, FramePixels& frame);

private:
    void drawFrame(float rotationAngle);
    void frameModel();
    void frameWrittenModel();
    void frameImportedModel();
    void applyView();
    void applyClipPlanes();
    void describeFailure(const Model& fresh, const SceneFiles& tried, LoadFailure& why) const;
    void showModelFailure(HWND window, const SceneFiles& files) const;
    void renderParts(const Mat4& world, const Mat4& view, const Mat4& projection,
                     const Vec3& direction, const Vec4& diffuse, const Vec4& ambient);

    GlDevice* device = nullptr;  // not owned
    Camera* camera = nullptr;
    Model* model = nullptr;
    LightShader* shader = nullptr;
    Light* light = nullptr;
    // Where a model of one's own is moved to be turned about its centre.
    Vec3 modelOffset = {0.0f, 0.0f, 0.0f};

    // The files the model was read from, for the next one opened.
    SceneFiles currentFiles;
    OrbitView orbitView;
    // The lens's planes as the device was made, and those of the first view.
    ClipPlanes writtenPlanes = {0.0f, 0.0f};
    ClipPlanes homePlanes = {0.0f, 0.0f};
    // The light's direction in the view's own frame, for a model lit from the viewer.
    Vec3 viewLightDirection = {0.0f, 0.0f, 0.0f};
};
