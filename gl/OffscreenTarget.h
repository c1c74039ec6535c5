// A framebuffer of the program's own as a render target: colour and depth-stencil
// renderbuffers of a given size, drawn without a window and read back.
#pragma once

#include "gl/GlObject.h"
#include "gl/RenderTarget.h"
#include "platform/LoadFailure.h"
#include "platform/win32.h"

class GlDevice;
class GlFramebuffers;

class OffscreenTarget final : public RenderTarget {
public:
    OffscreenTarget() = default;
    ~OffscreenTarget() override;
    OffscreenTarget(OffscreenTarget&& other) noexcept;
    OffscreenTarget& operator=(OffscreenTarget&& other) noexcept;
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // An RGBA8 colour and a 24-bit depth with 8-bit stencil renderbuffer of width x height,
    // in a framebuffer on the device's current context; with samples (0: one a pixel, not
    // multisampled) that many a pixel. False with why set, and this target left as it was,
    // where the driver lacks a framebuffer entry point, a side is not from 1 to the driver's
    // GL_MAX_RENDERBUFFER_SIZE, samples is not 0 nor from 2 to its GL_MAX_SAMPLES, or the
    // driver finds the framebuffer incomplete (a driver out of memory for the storage says
    // so there). Draws go where they went before, or to the window where they came to the
    // framebuffer this target replaces.
    bool create(GlDevice& device, int width, int height, LoadFailure& why, int samples = 0);
    // A framebuffer is there: create has succeeded, and it was not moved away since.
    explicit operator bool() const { return static_cast<bool>(framebuffer); }
    GLuint getFramebuffer() const { return framebuffer.get(); }
    int getSamples() const { return samples; }
    // The colour, each pixel's samples made one, into the same rectangle of the framebuffer
    // destination (0: the window's back buffer), which is to be at least this size. Draws
    // go where they went before.
    void resolveInto(GLuint destination) const;

    // Of a target without a framebuffer: bind changes nothing, read gives a frame of 0 x 0.
    void bind() override;
    int getWidth() const override { return width; }
    int getHeight() const override { return height; }
    // The colour renderbuffer; of a multisampled target, false and frame empty: it is read
    // through what it is resolved into.
    bool read(FramePixels& frame) const override;
    // The same with each pixel's alpha, four bytes a pixel.
    bool readWithAlpha(FramePixels& frame) const;
    // Nothing: a framebuffer of its own is shown by reading it.
    void present() override {}

private:
    void release();
    bool readPixels(FramePixels& frame, bool alpha) const;

    GlFramebuffers* framebuffers = nullptr;  // the device's
    // The framebuffer is declared last, so that it goes first: no renderbuffer is deleted
    // while still attached to it.
    GlRenderbuffer colour;
    GlRenderbuffer depthStencil;
    GlFramebuffer framebuffer;
    int width = 0;
    int height = 0;
    int samples = 0;
};
