// The picture: owns the camera, the model, the light shader and the light,
// and draws one frame when asked.
#pragma once

#include "math/Mat4.h"
#include "math/Vec3.h"
#include "math/Vec4.h"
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
    void frameImportedModel();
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
};
