// The window's back buffer as a render target, at the size of its client area.
#pragma once

#include "gl/RenderTarget.h"
#include "platform/win32.h"

class GlFramebuffers;

class WindowTarget final : public RenderTarget {
public:
    // The record of what is bound is the device's, which holds both.
    explicit WindowTarget(GlFramebuffers& framebuffers) : framebuffers(&framebuffers) {}
    // The window has one; a copy would miss its resizes.
    WindowTarget(const WindowTarget&) = delete;
    WindowTarget& operator=(const WindowTarget&) = delete;

    // The window's device context, through which its frames are presented.
    void setDeviceContext(HDC dc) { deviceContext = dc; }
    HDC getDeviceContext() const { return deviceContext; }
    // The context has just been made current on the window, of this client area: GL draws
    // here already, over all of it.
    void started(int width, int height);
    // The client area's new size. While draws come here the viewport follows at once, as
    // it always has; otherwise when the window is next bound.
    void resize(int width, int height);

    void bind() override;
    int getWidth() const override { return width; }
    int getHeight() const override { return height; }
    // The back buffer, drawn and not yet presented.
    bool read(FramePixels& frame) const override;
    void present() override;

private:
    GlFramebuffers* framebuffers;
    HDC deviceContext = nullptr;
    int width = 0;
    int height = 0;
};
