// The program's one handle on OpenGL: the entry points, the 4.0 context on the
// full-screen window, the screen's world and projection matrices, the window's render
// target, and the frame's begin and end.
#pragma once

#include "gl/DisplayColour.h"
#include "gl/FramePixels.h"
#include "gl/GlEntryPoints.h"
#include "gl/GlFramebuffers.h"
#include "gl/WindowTarget.h"
#include "math/Mat4.h"
#include "platform/win32.h"

class GlDevice {
public:
    GlDevice() = default;
    // The window's target keeps the device's record of what is bound.
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    // The throw-away context on the hidden window through which the entry
    // points are fetched. Releases everything it took, on success or not.
    bool bootstrap(HWND window);
    // Needs a current context; stops at the first entry the driver lacks.
    bool loadEntryPoints();

    bool createContext(int screenWidth, int screenHeight, float screenDepth, float screenNear);
    // Paired with createContext: releases the context, then the device context.
    void releaseContext(HWND window);

    // Clears the colour (the clear colour), depth and stencil of whatever target draws go to.
    void beginScene();
    // What beginScene clears to from now on, black until set. The bytes go to GL as they are,
    // over 255: the buffers hold display values, so the colour shows as it was written.
    void setClearColour(DisplayColour colour) { clearColour = colour; }
    DisplayColour getClearColour() const { return clearColour; }
    // The clear's alpha: opaque (255) until set; 0 leaves a picture's background transparent.
    void setClearAlpha(unsigned char alpha) { clearAlpha = alpha; }
    // Presents the window's frame.
    void endScene();

    Mat4 getWorldMatrix() const { return worldMatrix; }
    Mat4 getProjectionMatrix() const { return projectionMatrix; }
    // The projection's vertical field of view (radians) and width / height.
    float getFieldOfView() const;
    float getAspect() const { return aspect; }
    // The same lens with other clip distances, for a model whose size is its own.
    void setClipPlanes(float nearPlane, float farPlane);
    float getNearPlane() const { return nearPlane; }
    float getFarPlane() const { return farPlane; }
    // The client area's new size: the window's target covers it, and the lens keeps its
    // field of view and clip planes with the new shape. A side of 0 (minimised) changes
    // nothing.
    void resize(int width, int height);
    int getViewportWidth() const { return backBuffer.getWidth(); }
    int getViewportHeight() const { return backBuffer.getHeight(); }
    // The window's back buffer, as drawn so far and not yet presented; false when there is
    // no memory for it.
    bool readPixels(FramePixels& frame) const;

    void setDeviceContext(HDC dc) { backBuffer.setDeviceContext(dc); }
    HDC getDeviceContext() const { return backBuffer.getDeviceContext(); }
    HGLRC getRenderingContext() const { return renderingContext; }
    const GlEntryPoints& gl() const { return entryPoints; }
    // The window's back buffer at the client area's size: where draws go from the start.
    WindowTarget& windowTarget() { return backBuffer; }
    const WindowTarget& windowTarget() const { return backBuffer; }
    // The framebuffer entry points, fetched when an offscreen target first needs them, and
    // what draws go to now.
    GlFramebuffers& framebuffers() { return framebufferState; }

private:
    bool choosePixelFormat(int& format) const;
    bool chooseFrom(const int* attributes, int& format) const;  // attributes end in 0
    void setFixedState();

    HGLRC renderingContext = nullptr;
    GlEntryPoints entryPoints;
    GlFramebuffers framebufferState;
    WindowTarget backBuffer{framebufferState};
    Mat4 worldMatrix = {};
    Mat4 projectionMatrix = {};
    DisplayColour clearColour;
    unsigned char clearAlpha = 255;
    float aspect = 1.0f;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
};
